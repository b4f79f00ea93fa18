#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace game {

// Turns its object to look at a camera (the main one when none is set): once at the first frame
// when lookOnlyOnAwake, else every frame.
class LookAtCamera : public engine::Component {
public:
    engine::Ref<engine::Camera> lookAtCamera;
    bool lookOnlyOnAwake = false;

    void Start() override;
    void Update() override;
};

}  // namespace game
