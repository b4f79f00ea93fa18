/*
 * Keeps its own health count without the UI manager: with the defaults the tenth hit reaches 0,
 * raises OnDestroyed, spawns the fire and schedules the removal.
 */
#include "game/player/TutorialHealthScript.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {

using namespace engine;

void TutorialHealthScript::IDamage() {
    DamageTaken();
    Log::Info(name() + " took Damage");
}

void TutorialHealthScript::IAbilityDamage() {
    throw std::logic_error("TutorialHealthScript does not implement IAbilityDamage");
}

void TutorialHealthScript::DamageTaken() {
    if (isDestroyed) return;
    totalHealth -= damagePerHit;
    OnTakeDamage.Invoke();
    if (totalHealth > 0) return;
    OnDestroyed.Invoke();
    if (fireFx) {
        const Vec3 pos = transform()->position();
        // The effect burns at the target's position but keeps the template's own orientation.
        const Quat rot = fireFx->transform()->rotation();
        if (GameObject* fx = Engine::Current().Instantiate(fireFx.get(), &pos, &rot)) Engine::Current().Destroy(fx, kBurnSeconds);
    }
    isDestroyed = true;
    // The method is named by a string, so renaming DestroySelf means changing it here too.
    Invoke("DestroySelf", kBurnSeconds);
}

void TutorialHealthScript::DestroySelf() { Engine::Current().Destroy(gameObject()); }

}  // namespace game
