/*
 * Plays a time-ordered event list into the feed methods of InputService. Start loads a script and
 * rewinds it, Step advances the clock and hands due events to Apply, which turns each into feed
 * calls. Those calls show up in game state only at the service's next Sample, so Step has to run
 * before it.
 */
#include "engine/input/InputScriptPlayer.h"

#include "engine/input/InputService.h"

namespace engine {

void InputScriptPlayer::Start(InputScript script) {
    script_ = std::move(script);
    next_ = 0;
    clock_ = 0;
    active_ = true;
}

void InputScriptPlayer::Step(InputService& input, float dt) {
    if (!active_) return;
    // Events are tested against the frame's start, before dt is added: with dt 0.1 an event at
    // 0.15 waits for the third Step, which starts at 0.2.
    const double frameStart = clock_;
    clock_ += dt;
    const auto& events = script_.events();
    while (next_ < events.size() && events[next_].time <= frameStart + kTimeTolerance) Apply(input, events[next_++]);
}

void InputScriptPlayer::Apply(InputService& input, const InputEvent& e) {
    switch (e.kind) {
        case InputEventKind::Axis: input.SetScriptAxis(e.name, e.value.x); break;
        case InputEventKind::Button: input.SetScriptButton(e.name, e.action == PressAction::Down); break;
        case InputEventKind::Tap:
            input.SetScriptButton(e.name, true);
            input.SetScriptButton(e.name, false);
            break;
        case InputEventKind::Key:
            // Tap passes both tests and so feeds a press, then a release.
            if (e.action != PressAction::Up) input.FeedKey(e.key, true);
            if (e.action != PressAction::Down) input.FeedKey(e.key, false);
            break;
        case InputEventKind::Pointer:
            // The pointer only moves here; look motion comes from "look" lines.
            input.FeedMouseMove(e.value, Vec2{0, 0});
            if (e.action == PressAction::Down || e.action == PressAction::Tap) input.FeedMouseButton(0, true);
            if (e.action == PressAction::Up || e.action == PressAction::Tap) input.FeedMouseButton(0, false);
            break;
        case InputEventKind::Look:
            input.SetScriptAxis("Mouse X", e.value.x);
            input.SetScriptAxis("Mouse Y", e.value.y);
            break;
        case InputEventKind::Touch: input.FeedTouch(e.fingerId, e.value, e.phase); break;
        case InputEventKind::Scroll: input.FeedScroll(e.value); break;
    }
}

}  // namespace engine
