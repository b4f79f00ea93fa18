#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputDevice.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// This frame's input, read anywhere on the main thread. State changes once a frame, when the
// Input phase samples what was fed since the last frame (InstallInput). Without InstallInput
// every query reads 0 / false and feeds are dropped.
//
// "Down"/"Up" queries are true in exactly one frame: the first frame a thing is held, and the
// first frame it is no longer held. A press and release between two frames still counts as held
// (and down) for one frame, then up in the next.
class Input {
public:
    // Named axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y"). Raw: the strongest source this
    // frame (keys give -1, 0 or 1). Smoothed: follows the raw value at the axis' sensitivity and
    // gravity in units per second of unscaled time, jumping to 0 on reversal.
    // An unknown name logs one warning and reads 0.
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
    // Named buttons ("Jump", "Run", "ComboAttack", "Pee"): held while any bound source is held.
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();      // any key, mouse button or named button held
    static bool anyKeyDown();  // ... pressed this frame

    static Vec2 mousePosition();  // pixels, origin bottom-left
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mouseScrollDelta();  // wheel steps this frame, y positive away from the user

    static int touchCount();
    static Touch GetTouch(int index);  // 0 <= index < touchCount(), in order of first contact

    // On-screen controls write the named axes and buttons through these (applied at the next sample).
    // Stays until set again; limited to -1..1 except on the unclamped look axes ("Mouse X", "Mouse Y").
    static void SetVirtualAxis(const std::string& name, float value);
    static void SetVirtualButton(const std::string& name, bool down);

    // The device of the last press, touch, pad deflection or mouse motion (None before any), and
    // whether the machine has a touch screen (set by the window layer).
    static InputDevice lastDevice();
    static bool touchScreen();
    static void SetTouchScreen(bool on);

    // ---- device feed, called by the window layer (main thread) ----
    static void FeedKey(KeyCode key, bool down);  // key repeats are ignored
    // position: pixels, origin bottom-left (flip a top-left y); delta: pixels moved, y up.
    static void FeedMouseMove(Vec2 position, Vec2 delta);
    static void FeedMouseButton(int button, bool down);  // buttons other than 0..2 are ignored
    static void FeedScroll(Vec2 delta);
    // phase: Began on finger down, Moved on motion, Ended/Canceled on lift (Stationary is derived).
    static void FeedTouch(int fingerId, Vec2 position, TouchPhase phase);
    static void FeedGamepadAxis(GamepadAxis axis, float value);  // see GamepadAxis for ranges
    static void FeedGamepadButton(GamepadButton button, bool down);
    // Focus lost or a pad unplugged: release every key and button, centre the sticks, cancel touches.
    static void FeedReleaseAll();
};

}  // namespace engine
