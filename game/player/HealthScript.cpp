/*
 * Ordinary and ability hits share DamageTaken: health drops, the UI manager updates the bar,
 * listeners hear of the hit, and then destruction is checked.
 */
#include "game/player/HealthScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/navigation/VehicleAIDriver.h"
#include "engine/physics/Rigidbody.h"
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
    // Must stay ahead of the isDestroyed check. Health is not compared with zero here, so the flag
    // alone tells that the target is finished.
    if (UIManager* ui = UIManager::Instance()) ui->UpdateObjSlider(damagePerHit, *this);
    OnTakeDamage.Invoke();
    if (!isDestroyed) return;
    OnDestroyed.Invoke();
    if (auto* driver = GetComponent<VehicleAIDriver>()) driver->setEnabled(false);  // a wrecked vehicle stops driving
}

}  // namespace game
