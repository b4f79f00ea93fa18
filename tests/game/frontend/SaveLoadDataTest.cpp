/*
 * Checks how a game record survives on disk, working with real files in a temporary data
 * directory. Records are saved through SaveLoadData, the files are then compared byte for byte,
 * damaged or removed, and loading must give the right record, status and log lines. A save keeps
 * the previous readable file as a backup and goes through a temporary file, and loading falls back
 * to that backup when the main file is missing or damaged. The last test kills a saving process at
 * random moments to show that a reader finds a complete record. In each test the TempDataDir has
 * to exist before the first save or load, because the file paths lie inside it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameDataGraph.h"
#include "game/frontend/SaveLoadData.h"
#include "tests/game/frontend/TempDataDir.h"

using namespace engine;
using namespace game;

namespace {

// Reads the whole file unformatted. A file that cannot be opened gives an empty vector rather than
// an error, so a comparison with real bytes then fails.
std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Puts arbitrary bytes in place of a file directly, without SaveData, so no backup is made or
// changed.
void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(SaveLoadData, TheFileLivesDirectlyInTheDataDirectoryAndIsReplacedWhole) {
    Engine engine;
    TempDataDir dir;
    EXPECT_EQ(SaveLoadData::FilePath(), (dir.path() / "Quorvalin.Data").string());
    EXPECT_FALSE(SaveLoadData::FileCheck());
    GameData d;
    d.m_PlayerData.PlayerCoins = 12;
    ASSERT_TRUE(SaveLoadData::SaveData(d));
    EXPECT_TRUE(SaveLoadData::FileCheck());
    // Encode is found in nrbf through its argument's type. Comparing bytes, not just the loaded
    // value, pins the file to the encoded graph with nothing before or after it.
    EXPECT_EQ(FileBytes(dir.File("Quorvalin.Data")), Encode(GameDataToGraph(d)));
    EXPECT_EQ(SaveLoadData::LoadData(), d);
    d.m_EpisodeData.clear();  // a smaller record: nothing of the longer old file may remain
    ASSERT_TRUE(SaveLoadData::SaveData(d));
    EXPECT_EQ(SaveLoadData::LoadData(), d);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "the file and its backup, no temporary";
}

TEST(SaveLoadData, LoadingWithoutAFileLogsNoFileFound) {
    Engine engine;
    TempDataDir dir;
    LogCapture log;
    EXPECT_EQ(SaveLoadData::LoadData(), std::nullopt);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[error] No File Found"}));
    EXPECT_FALSE(SaveLoadData::FileCheck());
}

TEST(SaveLoadData, AFileWhoseRootIsAnotherObjectGivesNoneSilently) {
    Engine engine;
    TempDataDir dir;
    nrbf::Graph g = GameDataToGraph(GameData());
    // The graph stays well formed and decodes; only its root is of the wrong type. That is a
    // status of its own, NotGameData, and unlike an unreadable file it logs nothing.
    g.rootId = 3;  // the PlayerData
    WriteBytes(dir.File("Quorvalin.Data"), nrbf::Encode(g));
    LogCapture log;
    SaveLoadData::Result r = SaveLoadData::Load();
    EXPECT_EQ(r.status, SaveLoadData::Status::NotGameData);
    EXPECT_EQ(r.data, std::nullopt);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SaveLoadData, AnUndecodableFileLogsOneErrorWithTheFileAndTheReason) {
    Engine engine;
    TempDataDir dir;
    const std::vector<uint8_t> good = nrbf::Encode(GameDataToGraph(GameData()));
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    nrbf::Graph renamed = GameDataToGraph(GameData());
    // Object 3 is the PlayerData. Renaming a member leaves an encoding that still decodes, so this
    // case fails later, when the graph is turned into a GameData, and the message can name the
    // member.
    std::get<nrbf::ClassObject>(renamed.objects.at(3)).memberNames[0] = "Coins";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"an empty file", {}, "unexpected end of data"},
        {"half a file", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)), "runs past the end"},
        {"bytes after the end", trailing, "1 bytes after the message end"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "no serialization header"},
        {"a renamed member", nrbf::Encode(renamed), "GameData.m_PlayerData: member 0 of PlayerData is Coins, expected PlayerCoins"},
    };
    const std::string prefix = "Could not load the game data from " + SaveLoadData::FilePath() + ": ";
    for (const Case& c : cases) {
        WriteBytes(dir.File("Quorvalin.Data"), c.bytes);
        // A fresh capture for each case keeps the count at one error per load. No backup exists in
        // this directory, so every case ends as Unreadable.
        LogCapture log;
        SaveLoadData::Result r = SaveLoadData::Load();
        EXPECT_EQ(r.status, SaveLoadData::Status::Unreadable) << c.what;
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u) << c.what;
        EXPECT_EQ(log.Lines().size(), 1u) << c.what;
        const std::string line = log.Texts(LogLevel::Error)[0];
        // rfind with position 0 looks only at the start of the line, so this is a "starts with"
        // test. The reason may stand anywhere after it.
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;
    }
}

GameData Coins(int n) {
    GameData d;
    d.m_PlayerData.PlayerCoins = n;
    return d;
}

TEST(SaveLoadData, TheBackupHoldsTheLastGoodRecordBeforeTheCurrentOne) {
    Engine engine;
    TempDataDir dir;
    ASSERT_TRUE(SaveLoadData::SaveData(Coins(1)));
    EXPECT_FALSE(std::filesystem::exists(SaveLoadData::BackupPath())) << "nothing to keep before the first save";
    // The second save finds record 1 in the file and keeps it as the backup before writing record
    // 2.
    ASSERT_TRUE(SaveLoadData::SaveData(Coins(2)));
    EXPECT_EQ(FileBytes(SaveLoadData::BackupPath()), Encode(GameDataToGraph(Coins(1))));
    WriteBytes(SaveLoadData::FilePath(), {'j', 'u', 'n', 'k'});
    // The current file is junk at this point, so the save must leave the backup alone: it still
    // holds 1, and record 2 is lost. Copying the file without checking it would have replaced the
    // last readable record.
    ASSERT_TRUE(SaveLoadData::SaveData(Coins(3)));
    EXPECT_EQ(FileBytes(SaveLoadData::BackupPath()), Encode(GameDataToGraph(Coins(1)))) << "a damaged file never becomes the backup";
    EXPECT_EQ(SaveLoadData::LoadData(), Coins(3));
}

TEST(SaveLoadData, ADamagedOrMissingFileIsLoadedFromTheBackupWithOneWarning) {
    Engine engine;
    const std::vector<uint8_t> good = nrbf::Encode(GameDataToGraph(Coins(5)));
    struct Case {
        const char* what;
        // An empty vector and an absent value are different cases: the first writes a file of zero
        // bytes, the second removes the file.
        std::optional<std::vector<uint8_t>> main;  // none: no file
        const char* warning;
    };
    const Case cases[] = {
        {"a truncated file", std::vector<uint8_t>(good.begin(), good.begin() + 20), "Could not load the game data from "},
        {"an empty file", std::vector<uint8_t>{}, "Could not load the game data from "},
        {"no file (a save interrupted after keeping the backup)", std::nullopt, "The save file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so that no file or backup from the case before can
        // satisfy the load.
        TempDataDir dir;
        ASSERT_TRUE(SaveLoadData::SaveData(Coins(4)));
        ASSERT_TRUE(SaveLoadData::SaveData(Coins(5)));  // the backup now holds 4
        if (c.main)
            WriteBytes(SaveLoadData::FilePath(), *c.main);
        else
            std::filesystem::remove(SaveLoadData::FilePath());
        // The backup alone counts as a save file, so this holds even in the case where the main
        // file was removed.
        EXPECT_TRUE(SaveLoadData::FileCheck());
        LogCapture log;
        SaveLoadData::Result r = SaveLoadData::Load();
        EXPECT_EQ(r.status, SaveLoadData::Status::Loaded);
        EXPECT_TRUE(r.fromBackup);
        EXPECT_EQ(r.data, Coins(4));
        ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
        const std::string line = log.Texts(LogLevel::Warning).at(0);
        EXPECT_EQ(line.rfind(c.warning, 0), 0u) << line;
        EXPECT_NE(line.find("; loaded the backup " + SaveLoadData::BackupPath()), std::string::npos) << line;
    }
}

TEST(SaveLoadData, AFailedWriteReportsItAndLeavesTheOldFile) {
    Engine engine;
    TempDataDir dir;
    GameData old;
    old.m_PlayerData.PlayerCoins = 1;
    ASSERT_TRUE(SaveLoadData::SaveData(old));
    // A directory of that name makes opening the temporary for writing fail whatever the user's
    // permissions are.
    std::filesystem::create_directory(dir.File("Quorvalin.Data.tmp"));  // the temporary cannot be created
    GameData next = old;
    next.m_PlayerData.PlayerCoins = 2;
    LogCapture log;
    EXPECT_FALSE(SaveLoadData::SaveData(next));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind("Could not save the game data: cannot create " + SaveLoadData::FilePath() + ".tmp", 0), 0u)
        << log.Texts(LogLevel::Error)[0];
    EXPECT_EQ(SaveLoadData::LoadData(), old);
}

// FileCheck wants a regular file, while Load still tries the path and reports one error, there
// being no backup to fall back on.
TEST(SaveLoadData, ADirectoryInThePlaceOfTheFileIsNoSaveFile) {
    Engine engine;
    TempDataDir dir;
    std::filesystem::create_directory(dir.File("Quorvalin.Data"));
    EXPECT_FALSE(SaveLoadData::FileCheck());
    LogCapture log;
    EXPECT_EQ(SaveLoadData::Load().status, SaveLoadData::Status::Unreadable);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

// A record of some 60 KB, so that kills land inside the write as well as around it.
GameData Big(int coins) {
    GameData d;
    d.m_PlayerData.PlayerCoins = coins;
    EpisodeData e(3000, true);
    // Each name carries the coin count, for example "Level1-2" for the first level of Big(2).
    // Records thus differ in every level, and a file mixed from two of them equals neither.
    for (int i = 0; i < 3000; ++i) e.m_LevelData[size_t(i)] = LevelData("Level" + std::to_string(i + 1) + "-" + std::to_string(coins), i % 2);
    d.m_EpisodeData.push_back(std::move(e));
    return d;
}

TEST(SaveLoadData, AWriterKilledAtAnyPointLeavesTheOldOrTheNewRecordNeverATornOne) {
    Engine engine;
    TempDataDir dir;
    // The child saves recs[1], recs[2], recs[0], recs[1], ... and reports each finished save; the
    // file must then hold the last finished record or the one being written, nothing else.
    const GameData recs[3] = {Big(1), Big(2), Big(3)};
    // Adding one before the modulo keeps the index from going negative: nth(-1) is recs[0], nth(0)
    // is recs[1], nth(1) is recs[2] and nth(2) is recs[0] again. Neighbours always differ, so a
    // save that changed nothing would be noticed.
    auto nth = [&](int i) -> const GameData& { return recs[size_t(i + 1) % 3]; };  // nth(-1): before the first save
    ASSERT_TRUE(SaveLoadData::SaveData(nth(-1)));
    const auto t0 = std::chrono::steady_clock::now();
    // The second save is the one timed because it also has an existing file to keep as the backup,
    // as the child's saves do.
    ASSERT_TRUE(SaveLoadData::SaveData(nth(-1)));
    // Sets the range of the delay before the kill: a save of 500 us gives 0 to 2000 us. The 1
    // added to the modulus there keeps it above zero even if the measured time is 0.
    const auto saveUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    std::mt19937 rng(20240611);
    int torn = 0, midWrite = 0;
    for (int round = 0; round < 60; ++round) {
        // A kill in the previous round may have left a temporary file behind; this save has to
        // succeed in spite of it.
        ASSERT_TRUE(SaveLoadData::SaveData(nth(-1)));  // each round starts from the same old record
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(report[0]);
            Log::SetStdout(false);
            for (int i = 0;; ++i) {
                SaveLoadData::SaveData(nth(i));
                // The number is sent after the save returns, so a kill between the two leaves the
                // file one record ahead of the last report. _exit ends the child without running
                // the exit handlers or flushing the output buffers it inherited from the test
                // process.
                if (::write(report[1], &i, sizeof i) != sizeof i) ::_exit(1);
            }
        }
        ::close(report[1]);
        ::usleep(useconds_t(rng() % uint64_t(4 * saveUs + 1)));  // anywhere within the first few saves
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Confirms that the child died from the signal and did not leave its loop by itself
        // through a failed write.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        // Stays -1 when no save was reported. The read loop ends because both write ends are
        // closed, the parent's by hand and the child's by its death; with the parent's still open
        // it would wait forever.
        int finished = -1, i = 0;
        while (::read(report[0], &i, sizeof i) == sizeof i) finished = i;
        ::close(report[0]);
        // A leftover temporary shows that the kill came before the new file was in place. The
        // count is only recorded, since timing decides it and a run without such kills is no
        // failure.
        midWrite += std::filesystem::exists(dir.File("Quorvalin.Data.tmp"));
        LogCapture log;
        SaveLoadData::Result r = SaveLoadData::Load();
        ASSERT_EQ(r.status, SaveLoadData::Status::Loaded) << "round " << round << ": " << ::testing::PrintToString(log.Lines());
        // With finished = 1 the file may hold nth(1), which is recs[2], or nth(2), which is
        // recs[0]. A load from the backup is accepted too, as long as it gives one of these.
        const bool oldOrNew = *r.data == nth(finished) || *r.data == nth(finished + 1);
        torn += !oldOrNew;
        EXPECT_TRUE(oldOrNew) << "round " << round << ": after save " << finished << " the file holds coins "
                              << r.data->m_PlayerData.PlayerCoins;
    }
    EXPECT_EQ(torn, 0);
    RecordProperty("kills_during_a_write", midWrite);
}

}  // namespace
