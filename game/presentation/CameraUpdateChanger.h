#pragma once
#include "engine/camera/CameraBrain.h"
#include "engine/core/Component.h"

namespace game {

// Lets an event list switch the camera brain's update method.
class CameraUpdateChanger : public engine::Component {
public:
    engine::BrainUpdateMethod m_UpdateMethod = engine::BrainUpdateMethod::FixedUpdate;

    void ChangeCameraUpdateMode();
};

}  // namespace game
