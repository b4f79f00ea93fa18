#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// The autoplay bot's fighting half, through the input kit only: while a robot soldier, a robot car or a
// boss helicopter stands under the running mission it walks the hero towards the nearest one. With the
// dash ready it closes to kDashRange, faces it and presses the HUD's DASH button, then strikes
// ("ComboAttack") through the focus combo the dash starts; otherwise it faces it from within
// kFireRange and taps the fire key (middle mouse button), reloading with R when the magazine is empty.
// A blast button that lights up (in range of its charge) is clicked at once.
class CombatBot {
public:
    static constexpr float kFireRange = 11.0f;    // metres (flat) from which the hero opens fire
    static constexpr float kDashRange = 3.0f;     // metres (flat) from which it dashes into an enemy
    static constexpr float kRunRange = 18.0f;     // hold "Run" while farther
    static constexpr float kAimCos = 0.985f;      // cosine of the heading error below which it stops turning (~10 degrees)
    static constexpr float kAimMiss = 0.3f;       // metres: the gun's line passes this close to the target's middle
    static constexpr float kTapInterval = 0.45f;  // unscaled seconds between fire presses

    // One frame; true while there is an enemy to fight (the stick and keys are then set).
    bool Step(engine::GameObject* missionRoot, engine::Transform* hero, float dt);
    // Lets go of the stick and the keys it holds.
    void Release();

private:
    bool fireHeld_ = false, reloadHeld_ = false, holding_ = false, tapHeld_ = false, comboHeld_ = false;
    float tapWait_ = 0;
    engine::Ref<engine::GameObject> target_;
    std::vector<engine::Ref<engine::GameObject>> lifted_;  // robots knocked out of navigation, not yet landed
    void WatchKnockUps(engine::GameObject* missionRoot);  // logs each robot lifted and each landed again
    bool PressBlast(engine::GameObject* missionRoot);     // clicks a lit blast button; true when it did
    std::vector<engine::Ref<engine::GameObject>> toppled_;  // limp bodies already reported
    void WatchWrecks(engine::Engine& engine);             // logs each limp body (RagDoll) once it has toppled
};

}  // namespace game
