#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

// Sets a robot vehicle on the player: 2 s after its first frame (and after each RoboAiSpawner)
// the vehicle AI on the same object switches to chase mode with the player as its target.
class ChangeAIMode : public engine::Component {
public:
    void Start() override { RoboAiSpawner(); }
    void RoboAiSpawner();

private:
    engine::Routine Switch();
};

}  // namespace game
