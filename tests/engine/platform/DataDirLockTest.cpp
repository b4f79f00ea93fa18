/*
 * Takes the lock on a data directory from two holders in turn and checks the exact error text.
 * Both holders live in this one process, so the pid named in the refusal is the test's own.
 */
#include "engine/platform/DataDirLock.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The pid in the name keeps test processes that run side by side apart. Clearing the path first
// removes what an earlier run with the same pid may have left.
struct TempDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("qv-lock-" + std::to_string(::getpid()));
    TempDir() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(DataDirLock, ASecondHolderIsRefusedNamingTheFirstUntilItLetsGo) {
    TempDir dir;
    DataDirLock first, second;
    std::string error;
    ASSERT_TRUE(first.Acquire(dir.path.string(), error)) << error;
    EXPECT_FALSE(second.Acquire(dir.path.string(), error));
    EXPECT_EQ(error, "the data directory '" + dir.path.string() + "' is in use by another quorvalin (pid " +
                         std::to_string(::getpid()) + "); give this one its own --data-dir");
    EXPECT_FALSE(second.held());
    // Releasing must free the directory at once, while the first holder object still exists.
    first.Release();
    EXPECT_TRUE(second.Acquire(dir.path.string(), error)) << error;
}

TEST(DataDirLock, AFolderThatCannotHoldTheLockIsOneLine) {
    std::string error;
    DataDirLock lock;
    EXPECT_FALSE(lock.Acquire("/nonexistent/quorvalin", error));
    EXPECT_EQ(error, "cannot lock the data directory '/nonexistent/quorvalin': No such file or directory");
}

}  // namespace
}  // namespace engine
