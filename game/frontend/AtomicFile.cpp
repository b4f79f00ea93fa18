/*
 * Replaces and reads whole files with POSIX calls, reporting failures through return values and an
 * error text. Write's order is essential: data reaches disk before the rename makes it visible,
 * and the directory is flushed last. Failures up to the rename remove the temporary file. Its name
 * depends only on the path, so writes to one path must not overlap.
 */
#include "game/frontend/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game::AtomicFile {
namespace {

// Reads errno, so it must run before any cleanup call that could change it.
std::string Reason(const char* what, const std::string& path) { return std::string(what) + " " + path + ": " + std::strerror(errno); }

std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    // "save.dat" gives ".", "/save.dat" gives "/", and "a/b/save.dat" gives "a/b".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at
        // offset 4 with 6 left.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool Write(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    const std::string tmp = path + ".tmp";
    // O_TRUNC empties a temporary file left behind by an interrupted run.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Reason("cannot create", tmp);
        return false;
    }
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        error = Reason("cannot write", tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // close can report a delayed write error, so it is checked while the old file is still in
    // place.
    if (::close(fd) != 0) {
        error = Reason("cannot close", tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = Reason("cannot replace", path);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is durable once the directory entry is on disk; the content already is.
    const std::string dir = DirectoryOf(path);
    // A failure here is not reported, because path already names the new content.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

ReadStatus Read(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary outcome with its own status, and error is left unset.
        if (errno == ENOENT) return ReadStatus::Missing;
        error = Reason("cannot open", path);
        return ReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        ::close(fd);
        return ReadStatus::Failed;
    }
    // Checked before the resize, so maxBytes also bounds the allocation; a file of exactly
    // maxBytes is accepted.
    if (uint64_t(st.st_size) > maxBytes) {
        error = path + " is " + std::to_string(st.st_size) + " bytes, more than a save file may be";
        ::close(fd);
        return ReadStatus::Failed;
    }
    out.resize(size_t(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Reason("cannot read", path);
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        if (n == 0) break;  // the file shrank meanwhile: what was read is all there is
        done += size_t(n);
    }
    out.resize(done);
    ::close(fd);
    return ReadStatus::Ok;
}

bool Exists(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts; a failed stat reads as
    // false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace game::AtomicFile
