/*
 * Turns the text form of an input script into a list of events in time order, and writes events
 * back as text. Text is cut into lines and lines into tokens, which are then checked against the
 * binding table, so an unbound axis or button name is refused while parsing rather than during
 * play. Parsing stops at the first bad line and returns its reason and position without a partial
 * script. Reading from a file adds checks on file type and size, then uses the same parser.
 */
#include "engine/input/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <sstream>

namespace engine {
namespace {

// The views point into the caller's text, which must outlive them. Runs of blanks count as one
// separator, so "0.5  tap Jump" gives three tokens and a blank line gives none.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave i equal to start at the end of the line; without this test they
        // would add an empty token.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Accepts a token only when all of it is a finite number: "1.5x" fails because parsing stops
// before the x, and "inf" or "nan" fail the isfinite test although from_chars reads them.
template <class T>
bool Number(std::string_view s, T& out) {
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// The cast drops any fraction, so this suits whole-number limits in messages.
std::string Bound(float b) { return std::to_string(long(b)); }

// "" when both coordinates are within -bound..bound, else the reason.
std::string CheckXY(std::string_view kind, const Vec2& v, float bound, std::string_view x, std::string_view y) {
    if (std::fabs(v.x) <= bound && std::fabs(v.y) <= bound) return {};
    // Quotes the tokens as written, not the parsed floats, so the text can be found in the script.
    return std::string(kind) + ": X and Y must be within -" + Bound(bound) + ".." + Bound(bound) + ", got '" +
           std::string(x) + " " + std::string(y) + "'";
}

// Joins the tokens from..to-1 with single spaces, which is how names may contain blanks: "0 axis
// Mouse X 0.5" has five tokens, and joining 2..3 gives "Mouse X".
std::string Join(const std::vector<std::string_view>& t, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        if (i > from) s += ' ';
        s += t[i];
    }
    return s;
}

// Without a precision, to_chars writes the shortest text that reads back as the same float, so
// 0.1f becomes "0.1" and values survive a round trip.
std::string FormatFloat(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Six fixed decimals round to the microsecond: 1/60 becomes "0.016667". Rounding cannot swap two
// times, though close ones may become equal, which the parser accepts.
std::string FormatTime(double t) {
    char buf[48];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed, 6);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

const char* ActionName(PressAction a) {
    switch (a) {
        case PressAction::Down: return "down";
        case PressAction::Up: return "up";
        case PressAction::Tap: return "tap";
        case PressAction::Move: return "move";
    }
    // Reached only for a value outside the enum. Having no default case lets a compiler warn when
    // a new action is not handled.
    return "down";
}

const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    return "began";
}

// The flags limit the words to those the event kind supports: buttons allow neither extra word,
// keys allow tap, and the pointer allows both. On failure the action is left unchanged.
bool ParseAction(std::string_view s, PressAction& a, bool allowTap, bool allowMove) {
    if (s == "down") a = PressAction::Down;
    else if (s == "up") a = PressAction::Up;
    else if (s == "tap" && allowTap) a = PressAction::Tap;
    else if (s == "move" && allowMove) a = PressAction::Move;
    else return false;
    return true;
}

// The words must match those of PhaseName, or written touch events would not read back.
bool ParsePhase(std::string_view s, TouchPhase& p) {
    if (s == "began") p = TouchPhase::Began;
    else if (s == "moved") p = TouchPhase::Moved;
    else if (s == "stationary") p = TouchPhase::Stationary;
    else if (s == "ended") p = TouchPhase::Ended;
    else if (s == "canceled") p = TouchPhase::Canceled;
    else return false;
    return true;
}

// Parses one non-empty line (comment removed); returns the reason when it is bad.
std::string ParseLine(const std::vector<std::string_view>& t, const InputBindings& b, InputEvent& e) {
    // Reading t[0] relies on the caller skipping lines without tokens. After a failure the event
    // may be half filled, so the caller must discard it.
    if (!Number(t[0], e.time)) return "expected a time in seconds, got '" + std::string(t[0]) + "'";
    if (e.time < 0) return "time " + std::string(t[0]) + " is negative";
    if (e.time > kMaxInputTime) return "time " + std::string(t[0]) + " is beyond " + Bound(float(kMaxInputTime)) + " seconds";
    if (t.size() < 2) return "expected an event after the time (axis, button, tap, key, pointer, look, touch, scroll)";
    std::string_view kind = t[1];
    const size_t n = t.size();
    auto usage = [&](const char* form) { return std::string(kind) + ": expected '" + form + "'"; };

    if (kind == "axis") {
        e.kind = InputEventKind::Axis;
        if (n < 4) return usage("axis NAME VALUE");
        // The value is the last token and the name is all that lies between it and the kind.
        e.name = Join(t, 2, n - 1);
        const AxisBinding* a = b.FindAxis(e.name);
        if (!a) return "unknown axis '" + e.name + "' (known axes: " + b.AxisNames() + ")";
        if (!Number(t[n - 1], e.value.x)) return "axis value '" + std::string(t[n - 1]) + "' is not a number";
        if (a->clampToUnit && (e.value.x < -1 || e.value.x > 1))
            return "axis value " + std::string(t[n - 1]) + " is outside -1..1";
        // Also covers axes that are not clamped, such as "Mouse X" by default, for which the -1..1
        // test above is skipped.
        if (std::fabs(e.value.x) > kMaxInputAmount)
            return "axis value " + std::string(t[n - 1]) + " is outside -" + Bound(kMaxInputAmount) + ".." + Bound(kMaxInputAmount);
        return {};
    }
    if (kind == "button") {
        e.kind = InputEventKind::Button;
        if (n < 4) return usage("button NAME down|up");
        e.name = Join(t, 2, n - 1);
        if (!b.FindButton(e.name)) return "unknown button '" + e.name + "' (known buttons: " + b.ButtonNames() + ")";
        if (!ParseAction(t[n - 1], e.action, false, false))
            return "button: expected down or up, got '" + std::string(t[n - 1]) + "'";
        return {};
    }
    if (kind == "tap") {
        e.kind = InputEventKind::Tap;
        if (n < 3) return usage("tap NAME");
        // A tap has no trailing value, so the name runs to the end of the line.
        e.name = Join(t, 2, n);
        if (!b.FindButton(e.name)) return "unknown button '" + e.name + "' (known buttons: " + b.ButtonNames() + ")";
        e.action = PressAction::Tap;
        return {};
    }
    if (kind == "key") {
        e.kind = InputEventKind::Key;
        if (n != 4) return usage("key KEY down|up|tap");
        e.key = KeyCodeFromName(t[2]);
        // None doubles as the lookup's failure result, so it cannot be used as a key in a script.
        if (e.key == KeyCode::None) return "unknown key code '" + std::string(t[2]) + "'";
        if (!ParseAction(t[3], e.action, true, false))
            return "key: expected down, up or tap, got '" + std::string(t[3]) + "'";
        return {};
    }
    if (kind == "pointer") {
        e.kind = InputEventKind::Pointer;
        if (n != 5) return usage("pointer X Y down|up|tap|move");
        if (!Number(t[2], e.value.x) || !Number(t[3], e.value.y))
            return "pointer: X and Y must be numbers, got '" + std::string(t[2]) + " " + std::string(t[3]) + "'";
        if (auto bad = CheckXY(kind, e.value, kMaxInputPixels, t[2], t[3]); !bad.empty()) return bad;
        if (!ParseAction(t[4], e.action, true, true))
            return "pointer: expected down, up, tap or move, got '" + std::string(t[4]) + "'";
        return {};
    }
    if (kind == "look") {
        e.kind = InputEventKind::Look;
        if (n != 4) return usage("look X Y");
        // A look event names no axis in the text, so both axes it depends on are checked here; a
        // custom binding table may lack them.
        for (const char* axis : {"Mouse X", "Mouse Y"})
            if (!b.FindAxis(axis)) return std::string("look needs the axis '") + axis + "', which is not bound";
        if (!Number(t[2], e.value.x) || !Number(t[3], e.value.y))
            return "look: X and Y must be numbers, got '" + std::string(t[2]) + " " + std::string(t[3]) + "'";
        return CheckXY(kind, e.value, kMaxInputAmount, t[2], t[3]);
    }
    if (kind == "touch") {
        e.kind = InputEventKind::Touch;
        if (n != 6) return usage("touch ID X Y began|moved|ended|canceled");
        // A fraction such as "1.5" is refused because the integer parse stops at the point and
        // leaves characters over.
        if (!Number(t[2], e.fingerId)) return "touch: finger id '" + std::string(t[2]) + "' is not an integer";
        if (!Number(t[3], e.value.x) || !Number(t[4], e.value.y))
            return "touch: X and Y must be numbers, got '" + std::string(t[3]) + " " + std::string(t[4]) + "'";
        if (auto bad = CheckXY(kind, e.value, kMaxInputPixels, t[3], t[4]); !bad.empty()) return bad;
        if (!ParsePhase(t[5], e.phase))
            return "touch: expected began, moved, stationary, ended or canceled, got '" + std::string(t[5]) + "'";
        return {};
    }
    if (kind == "scroll") {
        e.kind = InputEventKind::Scroll;
        if (n != 4) return usage("scroll X Y");
        if (!Number(t[2], e.value.x) || !Number(t[3], e.value.y))
            return "scroll: X and Y must be numbers, got '" + std::string(t[2]) + " " + std::string(t[3]) + "'";
        // The range check's result is the line's result: an empty string means success.
        return CheckXY(kind, e.value, kMaxInputAmount, t[2], t[3]);
    }
    return "unknown event '" + std::string(kind) + "' (expected axis, button, tap, key, pointer, look, touch or scroll)";
}

}  // namespace

std::string InputScriptError::message() const {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + reason : file + ": " + reason;
}

// Writes one line in the shape ParseLine reads, without a line break. The word order here and
// there must change together.
std::string FormatInputEvent(const InputEvent& e) {
    std::string s = FormatTime(e.time) + " ";
    auto xy = [&] { return FormatFloat(e.value.x) + " " + FormatFloat(e.value.y); };
    switch (e.kind) {
        case InputEventKind::Axis: return s + "axis " + e.name + " " + FormatFloat(e.value.x);
        case InputEventKind::Button: return s + "button " + e.name + " " + ActionName(e.action);
        case InputEventKind::Tap: return s + "tap " + e.name;
        case InputEventKind::Key: return s + "key " + KeyCodeName(e.key) + " " + ActionName(e.action);
        case InputEventKind::Pointer: return s + "pointer " + xy() + " " + ActionName(e.action);
        case InputEventKind::Look: return s + "look " + xy();
        case InputEventKind::Touch: return s + "touch " + std::to_string(e.fingerId) + " " + xy() + " " + PhaseName(e.phase);
        case InputEventKind::Scroll: return s + "scroll " + xy();
    }
    return s;
}

// The bindings are used only for checking, and the label only names the source in errors and in
// the script. Comments and blank lines yield no event but still count as lines, so reported
// numbers match the text.
InputScriptResult InputScript::Parse(std::string_view text, const std::string& label, const InputBindings& bindings) {
    InputScriptResult result;
    InputScript script;
    script.label_ = label;
    // Left in place, the mark would become part of the first token and make its time unreadable.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte order mark
    int lineNo = 0;
    double previous = 0;
    size_t pos = 0;
    // The <= lets text that is empty or ends in a line break run one last pass on an empty line,
    // which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Tokens splits on blanks and tabs only, so with Windows line ends "Jump\r" would
        // otherwise be an unknown name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto tokens = Tokens(line);
        if (tokens.empty()) {
            if (end == text.size()) break;
            continue;
        }
        InputEvent e;
        e.line = lineNo;
        std::string reason = ParseLine(tokens, bindings, e);
        // Compared only when the line parsed, since the time may be unset otherwise. Equal times
        // pass and keep their order in the text, so several events can share one moment.
        if (reason.empty() && e.time < previous) {
            std::ostringstream o;
            o << "time " << tokens[0] << " is before the previous event's time " << previous
              << " (lines must be in time order)";
            reason = o.str();
        }
        if (!reason.empty()) {
            result.error = InputScriptError{label, lineNo, reason};
            return result;
        }
        previous = e.time;
        script.events_.push_back(std::move(e));
        if (end == text.size()) break;
    }
    result.script = std::move(script);
    return result;
}

InputScriptResult InputScript::ParseFile(const std::filesystem::path& file, const InputBindings& bindings) {
    auto fail = [&](const char* reason) {
        InputScriptResult r;
        r.error = InputScriptError{file.string(), 0, reason};
        return r;
    };
    // Non-blocking so a FIFO cannot hang the open; the checks run on what was opened.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail("cannot open the input script");
    struct stat st {};
    std::string text;
    const char* error = nullptr;
    // Directories, pipes and devices are refused here, before their reported size is used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the input script is not a regular file";
    } else if (size_t(st.st_size) > kMaxInputScriptBytes) {
        error = "the input script is larger than 64 MiB";
    } else {
        // Read at most one byte past the limit: a file that grows meanwhile is still refused.
        text.resize(size_t(st.st_size) + 1);
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            // A signal interrupted the call before it read data, so the read is simply repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "cannot read the input script";
                break;
            }
            // Zero bytes means end of file. A short read is not the end, which is why the loop
            // goes on until this.
            if (n == 0) break;
            got += size_t(n);
            // The buffer starts one byte larger than the reported size, so a full one means the
            // file has grown. With 100 bytes reported and 150 present, it fills at 101, doubles to
            // 202 and then reaches the end. Growth stops at one byte over the limit, enough to
            // detect an oversized file.
            if (got == text.size() && got <= kMaxInputScriptBytes) text.resize(std::min(text.size() * 2, kMaxInputScriptBytes + 1));
        }
        // Cuts the unused tail, whose zero bytes would otherwise reach the parser as part of a
        // token.
        text.resize(got);
        if (!error && got > kMaxInputScriptBytes) error = "the input script is larger than 64 MiB";
    }
    ::close(fd);
    // Failures after the open are collected in error instead of returned at once, so the
    // descriptor is closed on each of these paths.
    if (error) return fail(error);
    return Parse(text, file.string(), bindings);
}

// Rebuilds the text from the events alone: comments, blank lines and original spacing are gone,
// and times carry six decimals. A script without events gives an empty string, which parses to an
// empty script again.
std::string InputScript::ToText() const {
    std::string s;
    for (auto& e : events_) s += FormatInputEvent(e) + "\n";
    return s;
}

}  // namespace engine
