#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/Prefs.h"

using namespace engine;

namespace {

std::string TempFile(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("qv-prefs-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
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

TEST(Prefs, KeysAreDataNeverSql) {
    PrefsStore s(":memory:");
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
            if (i % 100 == 0) {
                int v = i;
                if (write(pipefd[1], &v, sizeof v) != sizeof v) _exit(1);
            }
        }
    }
    close(pipefd[1]);
    int last = 0;
    while (last < 2000) ASSERT_EQ(read(pipefd[0], &last, sizeof last), ssize_t(sizeof last));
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
    EXPECT_TRUE(slot == counter || slot == counter - 50) << slot << " vs " << counter;
}

}  // namespace
