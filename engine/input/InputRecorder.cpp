/*
 * Turns each sampled input frame into script lines and appends them to a file. Open resets the
 * clock, and Step then runs once after each sample, comparing the frame with the values last
 * written so that held axes and buttons cost no lines. Events of one frame share one timestamp and
 * go out in a single write. A failed write closes the file, which ends the recording.
 */
#include "engine/input/InputRecorder.h"

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputService.h"

namespace engine {

InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const std::filesystem::path& file, std::string* error) {
    // An ofstream that is already open fails to open again, so a running recording is ended first.
    Close();
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) {
        if (error) *error = file.string() + ": cannot create the input recording";
        return false;
    }
    file_ = file;
    clock_ = 0;
    started_ = false;
    out_ << "# Recorded input: replay with --input " << file.filename().string() << " and the same seed.\n";
    out_.flush();
    return true;
}

void InputRecorder::Step(const InputService& input, float dt) {
    if (!out_.is_open()) return;
    const InputFrame& f = input.lastFrame();
    const auto& b = input.bindings();
    if (!started_) {
        // Zero is the assumed starting state, so an axis or button already active when recording
        // begins is written in the first frame.
        axes_.assign(f.axisOther.size(), 0.0f);
        buttons_.assign(f.buttonOther.size(), 0);
        started_ = true;
    }
    // One event object is reused for the whole frame. Fields left over from an earlier kind do no
    // harm, because FormatInputEvent prints only those its kind uses.
    InputEvent e;
    e.time = clock_;
    // Advanced after stamping, so the first frame is at time 0; with steps of 0.02 the second is
    // at 0.02.
    clock_ += dt;
    std::string lines;
    auto emit = [&](InputEvent& ev) { lines += FormatInputEvent(ev) + "\n"; };

    for (auto& [key, down] : f.keys) {
        e.kind = InputEventKind::Key;
        e.key = key;
        e.action = down ? PressAction::Down : PressAction::Up;
        emit(e);
    }
    if (f.mousePosition != mouse_) {
        e.kind = InputEventKind::Pointer;
        e.value = f.mousePosition;
        e.action = PressAction::Move;
        emit(e);
        mouse_ = f.mousePosition;
    }
    for (const TouchFeed& t : f.touches) {
        e.kind = InputEventKind::Touch;
        e.fingerId = t.fingerId;
        e.value = t.position;
        e.phase = t.phase;
        emit(e);
    }
    if (f.scroll != Vec2{0, 0}) {
        e.kind = InputEventKind::Scroll;
        e.value = f.scroll;
        emit(e);
    }
    int lookX = -1, lookY = -1;
    for (size_t i = 0; i < b.axes.size(); ++i) {
        if (b.axes[i].name == "Mouse X") lookX = int(i);
        if (b.axes[i].name == "Mouse Y") lookY = int(i);
    }
    bool both = lookX >= 0 && lookY >= 0;
    for (size_t i = 0; i < f.axisOther.size() && i < axes_.size(); ++i) {
        // The look pair is skipped here and written below as one look line; if either axis is
        // unbound, the other is recorded as an ordinary axis.
        if (both && (int(i) == lookX || int(i) == lookY)) continue;
        if (f.axisOther[i] == axes_[i]) continue;
        e.kind = InputEventKind::Axis;
        e.name = b.axes[i].name;
        e.value = {f.axisOther[i], 0};
        emit(e);
        axes_[i] = f.axisOther[i];
    }
    // A change in one axis writes both values: going from (0.5, 0) to (0.5, 0.2) gives "look 0.5
    // 0.2".
    if (both && (f.axisOther[size_t(lookX)] != axes_[size_t(lookX)] || f.axisOther[size_t(lookY)] != axes_[size_t(lookY)])) {
        e.kind = InputEventKind::Look;
        e.value = {f.axisOther[size_t(lookX)], f.axisOther[size_t(lookY)]};
        emit(e);
        axes_[size_t(lookX)] = e.value.x;
        axes_[size_t(lookY)] = e.value.y;
    }
    for (size_t i = 0; i < f.buttonOther.size() && i < buttons_.size(); ++i) {
        if (f.buttonOther[i] == buttons_[i]) continue;
        e.kind = InputEventKind::Button;
        e.name = b.buttons[i].name;
        e.action = f.buttonOther[i] ? PressAction::Down : PressAction::Up;
        emit(e);
        buttons_[i] = f.buttonOther[i];
    }
    // A quiet frame leaves no line, but the clock has already moved on, so later times stay right.
    if (lines.empty()) return;
    out_ << lines;
    out_.flush();
    if (!out_) {
        Log::Error("Input recording to " + file_.string() + " failed while writing; recording stopped");
        // With the file closed, later steps return at the top, so the error is logged once.
        out_.close();
    }
}

void InputRecorder::Close() {
    if (out_.is_open()) out_.close();
}

}  // namespace engine
