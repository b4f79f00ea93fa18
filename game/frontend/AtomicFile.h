#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Whole-file writes that a crash or a kill cannot leave half done, and bounded whole-file reads.
namespace game::AtomicFile {

// Writes bytes to "<path>.tmp" in the same directory, flushes it to disk, renames it over path
// and flushes the directory: path holds either its old content or all of the new. On failure
// returns false with the reason in error and leaves path untouched.
bool Write(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

enum class ReadStatus { Ok, Missing, Failed };
// Reads the whole file; a file larger than maxBytes is refused unread.
ReadStatus Read(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error);

// Whether path names a regular file (a directory of that name does not count).
bool Exists(const std::string& path);

}  // namespace game::AtomicFile
