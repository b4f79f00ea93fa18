#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

// A dip to the scene's fader cover and back, for event lists.
class FadeCall : public engine::Component {
public:
    float Speed = 1.0f;  // opacity change per second, both halves

    // Covers, waits t seconds of game time (at least the cover time 1 / Speed), uncovers.
    void Fade(float t);

private:
    engine::Routine Dip(float t);
};

}  // namespace game
