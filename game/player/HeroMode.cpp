/*
 * HeroModeState records the flag and switches the particles at once, while Update slides the
 * suit's material value toward the matching end frame by frame.
 */
#include "game/player/HeroMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/effects/Material.h"

namespace game {

using namespace engine;

void HeroMode::HeroModeState(bool state) {
    isHeroModeOn = state;
    for (auto& p : particles)
        if (p && p->activeSelf() != state) p->SetActive(state);
}

void HeroMode::Update() {
    if (!heroSuit) return;
    const float current = heroSuit->GetFloat("_Panner");
    // At speed 1 the full slide takes 0.25 s.
    const float next = math::MoveTowards(current, isHeroModeOn ? 0.25f : 0.0f, transformSpeed * Time::deltaTime());
    if (next != current) heroSuit->SetFloat("_Panner", next);
}

}  // namespace game
