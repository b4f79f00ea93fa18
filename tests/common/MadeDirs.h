#pragma once
// Folders a test program made under the temporary directory, removed when it exits (thousands of
// test processes a run would otherwise leave gigabytes behind). QV_KEEP_TEST_DIRS=1 keeps them.
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace test {

class MadeDirs {
public:
    static void Remember(const std::filesystem::path& dir) {
        MadeDirs& m = Get();
        std::lock_guard lock(m.mutex_);
        m.dirs_.push_back(dir);
    }
    ~MadeDirs() {
        if (std::getenv("QV_KEEP_TEST_DIRS")) return;
        std::error_code ec;
        for (const auto& d : dirs_) std::filesystem::remove_all(d, ec);
    }

private:
    static MadeDirs& Get() {
        static MadeDirs m;
        return m;
    }
    std::mutex mutex_;
    std::vector<std::filesystem::path> dirs_;
};

}  // namespace test
