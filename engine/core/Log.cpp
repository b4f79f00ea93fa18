/*
 * Turns each message into one escaped line and passes it to stdout and to the attached sinks. The
 * sink list and the stdout switch sit in one state behind a mutex; Write copies both under the
 * lock and does its output after releasing it. LogCapture attaches itself as a sink on
 * construction, collects lines under its own mutex and detaches on destruction.
 */
#include "engine/core/Log.h"

#include <cstdint>
#include <cstdio>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool toStdout = true;
};
LogState& State() {
    static LogState s;
    return s;
}
// UTF-8 encodes U+0080 to U+009F as 0xC2 followed by 0x80 to 0x9F. The size check comes before the
// second byte is read, so a 0xC2 that ends the text is not a match.
bool IsC1(std::string_view t, size_t i) {
    return uint8_t(t[i]) == 0xC2 && i + 1 < t.size() && uint8_t(t[i + 1]) >= 0x80 && uint8_t(t[i + 1]) <= 0x9F;
}

// Control characters (C0, DEL and UTF-8-encoded C1) as visible escapes: one call, one line.
std::string Escaped(std::string_view t) {
    auto isControl = [&](size_t i) { return uint8_t(t[i]) < 0x20 || t[i] == 0x7F || IsC1(t, i); };
    size_t i = 0;
    while (i < t.size() && !isControl(i)) ++i;
    if (i == t.size()) return std::string(t);
    std::string out(t.substr(0, i));
    static const char* const kHex = "0123456789abcdef";
    for (; i < t.size(); ++i) {
        const auto c = uint8_t(t[i]);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) (out += "\\x") += {kHex[c >> 4], kHex[c & 15]};
        else if (IsC1(t, i)) {
            const auto d = uint8_t(t[++i]);
            (out += "\\u00") += {kHex[d >> 4], kHex[d & 15]};
        } else out += char(c);
    }
    return out;
}

}  // namespace

const char* Log::Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    const std::string line = Escaped(text);
    std::vector<Sink> sinks;
    bool out;
    {
        // The sinks are called from a copy because the mutex is not recursive: a sink that logs,
        // or adds or removes a sink, would otherwise deadlock here.
        std::lock_guard lock(State().mutex);
        out = State().toStdout;
        sinks.reserve(State().sinks.size());
        for (auto& [id, s] : State().sinks) sinks.push_back(s);
    }
    if (out) {
        std::string full = Prefix(level) + line + "\n";
        std::fwrite(full.data(), 1, full.size(), stdout);
        std::fflush(stdout);
    }
    for (auto& s : sinks) s(level, line);
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    // Ids count up and are not reused, so removing an id twice cannot detach a later sink.
    int id = State().nextId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    auto& v = State().sinks;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) {
            v.erase(it);
            return;
        }
}

void Log::SetStdout(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().toStdout = enabled;
}

LogCapture::LogCapture(bool echo) : echo_(echo) {
    id_ = Log::AddSink([this](LogLevel l, const std::string& t) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(l, t);
    });
    if (!echo_) Log::SetStdout(false);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
    if (!echo_) Log::SetStdout(true);
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& [l, t] : lines_) out.push_back(Log::Prefix(l) + t);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& [l, t] : lines_)
        if (l == level) out.push_back(t);
    return out;
}

bool LogCapture::Contains(std::string_view line) const { return Count(line) > 0; }

int LogCapture::Count(std::string_view line) const {
    int n = 0;
    // Lines() locks mutex_ itself, so it must not be held here. Lines are compared after escaping:
    // a logged tab matches only as a backslash and a t.
    for (auto& l : Lines())
        if (l == line) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
