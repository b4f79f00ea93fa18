/*
 * Tests the preference store directly through PrefsStore and through the Prefs calls of a current
 * engine. Most tests write a store in an inner scope or another process, let it close or die, then
 * open the same file again to see what survived. Others put damaged bytes in place of the file and
 * check that they are kept beside a fresh store. Each file comes from TempFile, which clears
 * earlier remains first.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "engine/platform/Prefs.h"
#include "tests/common/MadeDirs.h"

using namespace engine;

namespace {

// Returns a path to a file that does not exist yet. SQLite's "-wal" and "-shm" companions are
// removed too, since a stale log beside a new database could be taken as belonging to it.
std::string TempFile(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("qv-prefs-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    test::MadeDirs::Remember(dir);
    auto f = dir / name;
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(f.string() + ext);
    return f.string();
}

TEST(Prefs, AbsentKeysReadZeroAndWritesSurviveReopening) {
    std::string file = TempFile("basic.db");
    {
        PrefsStore s(file);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.GetInt("Cash"), 0);
        EXPECT_EQ(s.GetInt("Cash", 7), 7);
        EXPECT_FALSE(s.HasKey("Cash"));
        s.SetInt("Cash", 150);
        // The second write to a key replaces the first, so 250 is expected after reopening.
        s.SetInt("Cash", 250);
        s.SetInt("Activity", 2);
    }
    PrefsStore s(file);
    EXPECT_EQ(s.GetInt("Cash"), 250);
    EXPECT_EQ(s.GetInt("Activity"), 2);
    s.DeleteKey("Cash");
    EXPECT_FALSE(s.HasKey("Cash"));
    s.DeleteAll();
    EXPECT_TRUE(s.All().empty());
}

// Reads in binary so the bytes compare exactly; a file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A store of some pages, so that damage can land past the header.
std::string GoodStoreBytes(const std::string& file) {
    {
        PrefsStore s(file);
        for (int i = 0; i < 400; ++i) s.SetInt("Level" + std::to_string(i) + std::string(40, 'x'), i);
    }
    PrefsStore(file).GetInt("checkpoint");  // the last close folds the log back into the file
    return ReadAll(file);
}

TEST(Prefs, ADamagedFileIsMovedAsideKeptAndTheGameStartsWithDefaults) {
    Engine engine;
    const std::string good = GoodStoreBytes(TempFile("good.db"));
    // The damage below reaches up to byte 12288, so the store must be larger than that for the
    // iterators to stay in range.
    ASSERT_GT(good.size(), 16384u);
    std::string zeroedPages = good;
    // Leaves the first 4096 bytes whole, so the start of the file still looks like a valid store.
    std::fill(zeroedPages.begin() + 4096, zeroedPages.begin() + 12288, '\0');
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "these are not the preferences you are looking for\n"},
        {"a zeroed header", std::string(4096, '\0') + good.substr(4096)},
        {"half a store", good.substr(0, good.size() / 2)},
        {"zeroed pages inside", zeroedPages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = TempFile("damaged.db");
        // With an old ".damaged" file present the new one would be kept under ".damaged.1", and
        // the expected log line would not match.
        for (const char* old : {".damaged", ".damaged.1"}) std::filesystem::remove(file + old);
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the store opens it.
        std::ofstream(file, std::ios::binary) << c.bytes;
        LogCapture log;
        Prefs::Open(file);
        ASSERT_TRUE(Prefs::Store().ok());
        // The good store held 3 under this key, so 0 shows that nothing was carried over from the
        // damaged file.
        EXPECT_EQ(Prefs::GetInt("Level3" + std::string(40, 'x')), 0) << "defaults";
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[warning] Preferences (" + file + ") were damaged: kept as " + file +
                                                         ".damaged; starting with default settings"}));
        EXPECT_EQ(ReadAll(file + ".damaged"), c.bytes) << "kept as it was";
        Prefs::SetInt("Cash", 5);
        Prefs::Open(file);
        EXPECT_EQ(Prefs::GetInt("Cash"), 5) << "the new store persists";
    }
}

TEST(Prefs, ASecondDamagedFileDoesNotReplaceTheFirstKeptOne) {
    Engine engine;
    const std::string file = TempFile("twice.db");
    for (const char* old : {".damaged", ".damaged.1"}) std::filesystem::remove(file + old);
    LogCapture log;
    std::ofstream(file, std::ios::binary) << "first";
    Prefs::Open(file);
    Prefs::Open(":memory:");  // closes it before it is damaged again
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "second";
    Prefs::Open(file);
    EXPECT_EQ(ReadAll(file + ".damaged"), "first");
    EXPECT_EQ(ReadAll(file + ".damaged.1"), "second");
}

TEST(Prefs, KeysAreDataNeverSql) {
    PrefsStore s(":memory:");
    // Pasted into a statement as text, the quote and bracket would end the value and the rest
    // would drop the table. Two keys at the end show it was stored as a plain key.
    const std::string nasty = "x'); DROP TABLE prefs; --";
    s.SetInt(nasty, 5);
    s.SetInt("other", 1);
    EXPECT_EQ(s.GetInt(nasty), 5);
    EXPECT_EQ(s.All().size(), 2u);
}

TEST(Prefs, AKilledWriterLosesNothingItHadStored) {
    std::string file = TempFile("killed.db");
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        PrefsStore s(file);
        for (int i = 1;; ++i) {
            s.SetInt("counter", i);
            s.SetInt("k" + std::to_string(i % 50), i);
            // Reports only after both writes of the pair have returned, so a number in the pipe
            // stands for finished writes.
            if (i % 100 == 0) {
                int v = i;
                // _exit leaves without running the exit handlers the child inherited from the test
                // process.
                if (write(pipefd[1], &v, sizeof v) != sizeof v) _exit(1);
            }
        }
    }
    // With the parent's write end closed, a child that dies early makes read return 0 and fail the
    // test, instead of blocking it for good.
    close(pipefd[1]);
    int last = 0;
    while (last < 2000) ASSERT_EQ(read(pipefd[0], &last, sizeof last), ssize_t(sizeof last));
    // SIGKILL cannot be caught, so the child's store gets no chance to close in order.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipefd[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    PrefsStore s(file);
    ASSERT_TRUE(s.ok());
    int counter = s.GetInt("counter");
    EXPECT_GE(counter, last) << "every write reported before the kill is on disk";
    // The pair of writes is consistent: the k-slot of the last counter holds that counter (or it is one step behind).
    int slot = s.GetInt("k" + std::to_string(counter % 50));
    // Killed between the two writes at counter 2130, slot k30 still holds 2080 from the round
    // before.
    EXPECT_TRUE(slot == counter || slot == counter - 50) << slot << " vs " << counter;
}

}  // namespace
