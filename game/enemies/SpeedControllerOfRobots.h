#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// Keeps a brake zone on the player, so robot vehicles chasing the player slow as they reach it.
class SpeedControllerOfRobots : public engine::Component {
public:
    engine::Ref<engine::GameObject> BrakeZone;  // optional: a VehicleBrakeZone volume

    // Run-time state.
    engine::Ref<engine::Transform> Player;  // the game manager's Player, at the first frame

    void Start() override;
    void Update() override;
};

}  // namespace game
