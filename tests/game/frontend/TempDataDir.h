#pragma once
#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/platform/DataDir.h"

// A fresh, empty data directory for one test, made the current engine's (so construct it after
// the engine); removed afterwards.
class TempDataDir {
public:
    TempDataDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("qv-save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        engine::DataDir::Set(path_.string());
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path File(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
