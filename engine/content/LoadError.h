#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A content error: "file:line:column: what was wrong and what was expected".
class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, int line, int column, const std::string& what)
        : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what),
          file_(std::move(file)), line_(line), column_(column) {}
    const std::string& file() const { return file_; }
    int line() const { return line_; }      // 1-based
    int column() const { return column_; }  // 1-based

private:
    std::string file_;
    int line_, column_;
};

}  // namespace engine
