#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

// Points the virtual camera on this object at the player's model once the game manager exists.
class CameraTargetSetPlayer : public engine::Component {
public:
    bool SetFollow = true;
    bool SetLookAt = true;

    void OnEnable() override;

private:
    engine::Routine AimAtPlayer();
};

}  // namespace game
