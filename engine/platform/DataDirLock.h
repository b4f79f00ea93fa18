#pragma once
#include <string>

namespace engine {

// Holds the data directory for one process: an exclusive lock on "quorvalin.lock" inside it, so a
// second instance on the same directory is told so instead of racing the first one's saves. The
// lock goes with the process (kill -9 included); the file stays, holding the last owner's pid.
class DataDirLock {
public:
    static constexpr const char* fileName = "quorvalin.lock";

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // False with one line in error when another process holds dir or the lock cannot be made.
    bool Acquire(const std::string& dir, std::string& error);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace engine
