#pragma once
#include "engine/camera/CameraBlend.h"
#include "engine/core/Component.h"

namespace game {

// Lets an event list set the camera brain's default blend, or turn the orbit cameras behind the player.
class MainCameraBlendController : public engine::Component {
public:
    engine::CameraBlendDefinition Blend{engine::CameraBlendStyle::HardIn, 0.5f, {}};

    void setCamera();        // the brain is switched off and on around the change
    void CameraResetBack();  // every orbit heading to the player's signed local yaw
};

}  // namespace game
