/*
 * Drives the suit visuals from one flag. Particles switch at once in HeroModeState, while Update
 * slides the material value over several frames.
 */
#include "game/player/HeroMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/Material.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void HeroMode::HeroModeState(bool state) {
    isHeroModeOn = state;
    // Since the state is reported repeatedly, only objects that differ from it are switched; empty
    // references are skipped.
    for (auto& p : particles)
        if (p && p->activeSelf() != state) p->SetActive(state);
}

void HeroMode::Update() {
    if (!heroSuit) return;
    // Reading the value back from the material lets a reversal halfway continue from where the
    // slide stands. At speed 1 the full slide takes 0.25 s.
    const float current = heroSuit->GetFloat("_Panner");
    const float next = math::MoveTowards(current, isHeroModeOn ? 0.25f : 0.0f, transformSpeed * Time::deltaTime());
    if (next != current) heroSuit->SetFloat("_Panner", next);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "HeroMode", [](engine::TypeRegistry& r) {
    r.Component<HeroMode>("HeroMode")
        .Field("heroSuit", &HeroMode::heroSuit)
        .Field("particles", &HeroMode::particles)
        .Field("transformSpeed", &HeroMode::transformSpeed)
        .Method("HeroModeState", &HeroMode::HeroModeState);
});
}  // namespace

}  // namespace game
