#pragma once

namespace engine {
class GameObject;
}

namespace game {

// The autoplay bot's spray-challenge half: while a GunMechanics runs under the mission it holds
// "Pee" exactly while the challenge's aim marker shows its on-target colour, as a player who
// watches the marker would, and lets go otherwise.
class SprayBot {
public:
    // One frame; true while a challenge runs (the hero stands still meanwhile).
    bool Step(engine::GameObject* missionRoot);
    void Release();

private:
    bool holding_ = false;
    bool logged_ = false;
};

}  // namespace game
