/*
 * Wears a target down by a fixed amount per hit, then runs its destruction once health is zero or
 * below: events, fire effect, delayed removal. With the default 100 health and 10 per hit, the
 * tenth hit destroys it.
 */
#include "game/player/TutorialHealthScript.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void TutorialHealthScript::IDamage() {
    // Hits on a target that is already burning change nothing but are still logged.
    DamageTaken();
    Log::Info(name() + " took Damage");
}

void TutorialHealthScript::IAbilityDamage() {
    throw std::logic_error("TutorialHealthScript does not implement IAbilityDamage");
}

void TutorialHealthScript::DamageTaken() {
    if (isDestroyed) return;
    totalHealth -= damagePerHit;
    // Runs for the destroying hit too, so listeners get OnTakeDamage before OnDestroyed.
    OnTakeDamage.Invoke();
    if (totalHealth > 0) return;
    OnDestroyed.Invoke();
    if (fireFx) {
        const Vec3 pos = transform()->position();
        // The effect takes its place from the target but its rotation from the template, so the
        // target's own heading does not tilt or turn the fire.
        const Quat rot = fireFx->transform()->rotation();
        if (GameObject* fx = Engine::Current().Instantiate(fireFx.get(), &pos, &rot)) Engine::Current().Destroy(fx, kBurnSeconds);
    }
    isDestroyed = true;
    Invoke("DestroySelf", kBurnSeconds);
}

void TutorialHealthScript::DestroySelf() { Engine::Current().Destroy(gameObject()); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TutorialHealthScript", [](engine::TypeRegistry& r) {
    r.Component<TutorialHealthScript>("TutorialHealthScript")
        .Field("totalHealth", &TutorialHealthScript::totalHealth)
        .Field("damagePerHit", &TutorialHealthScript::damagePerHit)
        .Field("fireFx", &TutorialHealthScript::fireFx)
        .Field("isDestroyed", &TutorialHealthScript::isDestroyed)
        .Field("OnTakeDamage", &TutorialHealthScript::OnTakeDamage)
        .Field("OnDestroyed", &TutorialHealthScript::OnDestroyed)
        .Method("DamageTaken", &TutorialHealthScript::DamageTaken)
        .Method("DestroySelf", &TutorialHealthScript::DestroySelf);
});
}  // namespace

}  // namespace game
