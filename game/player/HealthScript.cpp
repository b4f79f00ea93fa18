/*
 * Applies hits of a fixed size and passes them on to the target bar and the event listeners.
 * Ordinary and ability damage both go through DamageTaken, so they cost the same. Destruction is
 * not decided here from totalHealth: the code reads isDestroyed after the bar has been updated.
 */
#include "game/player/HealthScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/VehicleAIDriver.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

void HealthScript::Start() { enemyRb.Reset(GetComponent<Rigidbody>()); }

void HealthScript::IDamage() {
    DamageTaken();
    Log::Info(name() + " took Damage");
}

void HealthScript::IAbilityDamage() {
    DamageTaken();
    Log::Info(name() + " took Damage");
}

void HealthScript::DamageTaken() {
    totalHealth -= damagePerHit;
    // Must come before the isDestroyed test, so that a hit which empties the bar raises
    // OnDestroyed in this same call.
    if (UIManager* ui = UIManager::Instance()) ui->UpdateObjSlider(damagePerHit, *this);
    OnTakeDamage.Invoke();
    if (!isDestroyed) return;
    OnDestroyed.Invoke();
    // Targets that are not vehicles have no driver component and skip this.
    if (auto* driver = GetComponent<VehicleAIDriver>()) driver->setEnabled(false);  // a wrecked vehicle stops driving
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "HealthScript", [](engine::TypeRegistry& r) {
    r.Component<HealthScript>("HealthScript")
        .Field("totalHealth", &HealthScript::totalHealth)
        .Field("damagePerHit", &HealthScript::damagePerHit)
        .Field("isDestroyed", &HealthScript::isDestroyed)
        .Field("OnTakeDamage", &HealthScript::OnTakeDamage)
        .Field("OnDestroyed", &HealthScript::OnDestroyed)
        .Method("DamageTaken", &HealthScript::DamageTaken);
});
}  // namespace

}  // namespace game
