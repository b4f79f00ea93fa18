#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputBindings.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// Scripted input for bots, tests and replays: text, one event a line, "#" starts a comment,
// times in seconds of unscaled time since the run started, lines in time order. An event
// applies from the first frame whose start time is at or after its time.
//
//   TIME axis    NAME VALUE          raw value of a named axis from now on (-1..1 unless unclamped)
//   TIME button  NAME down|up        hold / release a named button
//   TIME tap     NAME                press and release a named button within one frame
//   TIME key     KEY down|up|tap     a key code (KeyCodeName: F, Space, Mouse0, ...)
//   TIME pointer X Y down|up|tap|move   pointer at pixels X Y (origin bottom-left); down/up/tap
//                                    also press / release the left mouse button
//   TIME look    X Y                 "Mouse X" and "Mouse Y" from now on
//   TIME touch   ID X Y began|moved|ended|canceled   one touch report for finger ID
//   TIME scroll  X Y                 wheel steps, in that frame only
//
// Values must be finite and within bounds no device reaches (kMaxInput*), so a bad script
// cannot overflow the game into NaN; files are regular files of at most kMaxInputScriptBytes.
constexpr double kMaxInputTime = 1e6;            // seconds (11.6 days)
constexpr float kMaxInputPixels = 1e5f;          // pointer and touch positions, either sign
constexpr float kMaxInputAmount = 1e4f;          // look, scroll and unclamped axis values, either sign
constexpr size_t kMaxInputScriptBytes = 64u << 20;  // 64 MiB: about ten hours of recorded play

enum class InputEventKind { Axis, Button, Tap, Key, Pointer, Look, Touch, Scroll };
enum class PressAction { Down, Up, Tap, Move };

struct InputEvent {
    double time = 0;  // seconds since the run started
    InputEventKind kind = InputEventKind::Axis;
    std::string name;  // axis or button
    KeyCode key = KeyCode::None;
    PressAction action = PressAction::Down;  // button, key, pointer
    Vec2 value{0, 0};  // axis (x), pointer / touch position, look, scroll
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    int line = 0;  // 1-based source line, 0 when made in code
};

// The script line for one event; times with microsecond precision, values exact.
std::string FormatInputEvent(const InputEvent& e);

struct InputScriptError {
    std::string file;
    int line = 0;  // 1-based; 0 when the file itself could not be read
    std::string reason;
    std::string message() const;  // "FILE:LINE: reason" ("FILE: reason" when line is 0)
};

struct InputScriptResult;

class InputScript {
public:
    // Checks every line against the binding table; the first bad line is the error.
    static InputScriptResult Parse(std::string_view text, const std::string& label = "<script>",
                                   const InputBindings& bindings = InputBindings{});
    static InputScriptResult ParseFile(const std::filesystem::path& file, const InputBindings& bindings = InputBindings{});

    const std::vector<InputEvent>& events() const { return events_; }
    const std::string& label() const { return label_; }
    std::string ToText() const;  // one FormatInputEvent line per event

private:
    std::vector<InputEvent> events_;
    std::string label_;
};

struct InputScriptResult {
    std::optional<InputScript> script;
    std::optional<InputScriptError> error;
    bool ok() const { return script.has_value(); }
};

}  // namespace engine
