#pragma once
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Event lists cross-fade this object's animator to a named state.
class CrossFadeAnimation : public engine::Component {
public:
    float delayTime = 0.25f;  // seconds of the cross-fade (fixed time)

    // Run-time state.
    engine::Ref<engine::Animator> anim;  // the one on this object, found at the first frame

    void Start() override;
    void PlayString(std::string str);
};

}  // namespace game
