#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameDataGraph.h"
#include "game/frontend/SaveLoadData.h"
#include "tests/game/frontend/TempDataDir.h"

using namespace engine;
using namespace game;

namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(SaveLoadData, TheFileLivesDirectlyInTheDataDirectoryAndIsReplacedWhole) {
    TempDataDir dir;
    EXPECT_EQ(SaveLoadData::FilePath(), (dir.path() / "Quorvalin.Data").string());
    EXPECT_FALSE(SaveLoadData::FileCheck());
    GameData d;
    d.m_PlayerData.PlayerCoins = 12;
    ASSERT_TRUE(SaveLoadData::SaveData(d));
    EXPECT_TRUE(SaveLoadData::FileCheck());
    EXPECT_EQ(FileBytes(dir.File("Quorvalin.Data")), Encode(GameDataToGraph(d)));
    EXPECT_EQ(SaveLoadData::LoadData(), d);
    d.m_EpisodeData.clear();  // a smaller record: nothing of the longer old file may remain
    ASSERT_TRUE(SaveLoadData::SaveData(d));
    EXPECT_EQ(SaveLoadData::LoadData(), d);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file is left";
}

TEST(SaveLoadData, LoadingWithoutAFileLogsNoFileFound) {
    TempDataDir dir;
    LogCapture log;
    EXPECT_EQ(SaveLoadData::LoadData(), std::nullopt);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[error] No File Found"}));
    EXPECT_FALSE(SaveLoadData::FileCheck());
}

TEST(SaveLoadData, AFileWhoseRootIsAnotherObjectGivesNoneSilently) {
    TempDataDir dir;
    nrbf::Graph g = GameDataToGraph(GameData());
    g.rootId = 3;  // the PlayerData
    WriteBytes(dir.File("Quorvalin.Data"), nrbf::Encode(g));
    LogCapture log;
    SaveLoadData::Result r = SaveLoadData::Load();
    EXPECT_EQ(r.status, SaveLoadData::Status::NotGameData);
    EXPECT_EQ(r.data, std::nullopt);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SaveLoadData, AnUndecodableFileLogsOneErrorWithTheFileAndTheReason) {
    TempDataDir dir;
    const std::vector<uint8_t> good = nrbf::Encode(GameDataToGraph(GameData()));
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    nrbf::Graph renamed = GameDataToGraph(GameData());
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
        LogCapture log;
        SaveLoadData::Result r = SaveLoadData::Load();
        EXPECT_EQ(r.status, SaveLoadData::Status::Unreadable) << c.what;
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u) << c.what;
        EXPECT_EQ(log.Lines().size(), 1u) << c.what;
        const std::string line = log.Texts(LogLevel::Error)[0];
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;
    }
}

TEST(SaveLoadData, AFailedWriteReportsItAndLeavesTheOldFile) {
    TempDataDir dir;
    GameData old;
    old.m_PlayerData.PlayerCoins = 1;
    ASSERT_TRUE(SaveLoadData::SaveData(old));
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

TEST(SaveLoadData, ADirectoryInThePlaceOfTheFileIsNoSaveFile) {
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
    for (int i = 0; i < 3000; ++i) e.m_LevelData[size_t(i)] = LevelData("Level" + std::to_string(i + 1) + "-" + std::to_string(coins), i % 2);
    d.m_EpisodeData.push_back(std::move(e));
    return d;
}

TEST(SaveLoadData, AWriterKilledAtAnyPointLeavesTheOldOrTheNewRecordNeverATornOne) {
    TempDataDir dir;
    const GameData a = Big(1), b = Big(2);
    ASSERT_TRUE(SaveLoadData::SaveData(a));
    std::mt19937 rng(20240611);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 60; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetStdout(false);
            for (int i = 0;; ++i) SaveLoadData::SaveData(i % 2 ? a : b);
            ::_exit(0);
        }
        ::usleep(useconds_t(500 + rng() % 20000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        LogCapture log;
        SaveLoadData::Result r = SaveLoadData::Load();
        ASSERT_EQ(r.status, SaveLoadData::Status::Loaded) << "round " << round << ": " << testing::PrintToString(log.Lines());
        ASSERT_TRUE(*r.data == a || *r.data == b) << "round " << round;
        (*r.data == a ? sawA : sawB)++;
    }
    RecordProperty("old", sawA);
    RecordProperty("new", sawB);
}

}  // namespace
