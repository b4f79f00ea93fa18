#include "engine/platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataDirLock::~DataDirLock() { Release(); }

bool DataDirLock::Acquire(const std::string& dir, std::string& error) {
    Release();
    const std::string path = dir + "/" + fileName;
    // O_NOFOLLOW: a link planted in the place of the lock file is not written through.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot lock the data directory '" + dir + "': " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char buf[24] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        if (err == EWOULDBLOCK) {
            std::string pid = n > 0 ? std::string(buf, size_t(n)) : std::string();
            while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
            error = "the data directory '" + dir + "' is in use by another quorvalin" +
                    (pid.empty() ? std::string() : " (pid " + pid + ")") + "; give this one its own --data-dir";
        } else {
            error = "cannot lock the data directory '" + dir + "': " + std::strerror(err);
        }
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
        // The pid is only for the message a second instance prints; the lock itself holds.
    }
    fd_ = fd;
    return true;
}

void DataDirLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // drops the lock
    fd_ = -1;
}

}  // namespace engine
