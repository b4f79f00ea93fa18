#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// One log line: "[info] text" etc. on stdout, and every attached sink sees it.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static int AddSink(Sink sink);  // returns an id for RemoveSink
    static void RemoveSink(int id);
    static void SetStdout(bool enabled);  // tests silence stdout while capturing
    static const char* Prefix(LogLevel level);
};

// Captures every line while alive; tests assert exact lines with it.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;           // "[info] text" form
    std::vector<std::string> Texts(LogLevel l) const;  // bare texts of one level
    bool Contains(std::string_view line) const;        // exact "[level] text" line
    int Count(std::string_view line) const;
    void Clear();

private:
    int id_ = 0;
    bool echo_;
    mutable std::mutex mutex_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace engine
