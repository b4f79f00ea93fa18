// Writing the dump: the file is replaced whole, and only a regular file (or a new path) is.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/Dump.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DumpFile, OnlyARegularFileOrANewPathIsReplaced) {
    const auto dir = std::filesystem::temp_directory_path() / ("qv-dump-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder");
    Engine engine;
    engine.CreateGameObject("Hero");
    {
        std::ofstream(dir / "old.yaml") << "old";
        std::ofstream(dir / "victim") << "keep me";
    }
    // A link planted where the temporary goes must be replaced, not written through.
    std::filesystem::create_symlink(dir / "victim", dir / "planted.yaml.tmp");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string file;
        bool written;
    };
    const Case cases[] = {
        {(dir / "new.yaml").string(), true},
        {(dir / "old.yaml").string(), true},
        {(dir / "planted.yaml").string(), true},
        {(dir / "fifo").string(), false},  // stands for a device, which a test must not risk
        {(dir / "folder").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        EXPECT_EQ(WriteDump(engine, c.file), c.written);
        if (c.written) {
            EXPECT_NE(ReadAll(c.file).find("Hero"), std::string::npos);
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Could not write the dump to '" + c.file + "': not a regular file"});
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_EQ(ReadAll(dir / "victim"), "keep me");
    std::filesystem::remove_all(dir);
}

}  // namespace
