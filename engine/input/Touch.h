#pragma once
#include "engine/core/Math.h"

namespace engine {

// Began: first frame of a finger; Moved/Stationary while down; Ended/Canceled: its last frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vec2 position{0, 0};       // pixels, origin bottom-left
    Vec2 deltaPosition{0, 0};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
