/*
 * Sends each log line to stdout and to the registered sinks, and provides a capture object that is
 * itself a sink. The sink list and the stdout switch are process-wide state behind one mutex,
 * while each capture guards its own lines with a second one.
 */
#include "engine/core/Log.h"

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

// Copies the sinks under the lock but calls them after releasing it. A sink may therefore log, or
// add and remove sinks, without locking the same non-recursive mutex twice.
void Log::Write(LogLevel level, std::string_view text) {
    std::string line(text);
    std::vector<Sink> sinks;
    bool out;
    {
        std::lock_guard lock(State().mutex);
        out = State().toStdout;
        sinks.reserve(State().sinks.size());
        for (auto& [id, s] : State().sinks) sinks.push_back(s);
    }
    if (out) {
        // Built as one string so that prefix, text and newline go out in a single write.
        std::string full = Prefix(level) + line + "\n";
        std::fwrite(full.data(), 1, full.size(), stdout);
        std::fflush(stdout);
    }
    for (auto& s : sinks) s(level, line);
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
    // sink.
    int id = State().nextId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

// An unknown id is ignored.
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

// The sink holds this, which is why captures cannot be copied and the destructor must remove it.
// Without echo, stdout is switched off for the whole process, not just for this capture.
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

// Takes no lock itself: Lines() locks mutex_, and locking it here as well would deadlock. The
// level prefix is part of the match, so "[error] x" matches but "x" does not.
int LogCapture::Count(std::string_view line) const {
    int n = 0;
    for (auto& l : Lines())
        if (l == line) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
