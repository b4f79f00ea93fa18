#pragma once
#include "engine/core/Component.h"

namespace game {

// Lets a body go limp: after a random 1..4 s the animator on this object is switched off for good.
class RagDoll : public engine::Component {
public:
    // Run-time state.
    float time = 0;     // seconds before going limp, drawn at the first frame
    float counter = 0;  // seconds elapsed

    void Start() override;
    void Update() override;
};

}  // namespace game
