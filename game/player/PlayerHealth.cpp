/*
 * Takes a fixed amount of health off per ordinary hit and reports it first to the HUD slider, then
 * to the OnTakeDamage listeners. The slider is given the amount lost, not the health left.
 */
#include "game/player/PlayerHealth.h"

#include <stdexcept>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/missions/ActivityManager.h"
#include "game/presentation/UIManager.h"

namespace game {

void PlayerHealth::IAbilityDamage() { throw std::logic_error("PlayerHealth does not implement IAbilityDamage"); }

void PlayerHealth::DamageTaken() {
    // With the flag set, a hit costs no health and skips the slider. OnDestroyed runs before the
    // activity is failed, and another hit repeats both.
    if (isDestroyed) {
        OnDestroyed.Invoke();
        if (ActivityManager* am = ActivityManager::Instance()) am->CurrentActivityFailed();
        return;
    }
    totalHealth -= damagePerHit;
    if (UIManager* ui = UIManager::Instance()) ui->PlayerSliderDamage(damagePerHit);
    OnTakeDamage.Invoke();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "PlayerHealth", [](engine::TypeRegistry& r) {
    r.Component<PlayerHealth>("PlayerHealth")
        .Field("totalHealth", &PlayerHealth::totalHealth)
        .Field("damagePerHit", &PlayerHealth::damagePerHit)
        .Field("isDestroyed", &PlayerHealth::isDestroyed)
        .Field("OnTakeDamage", &PlayerHealth::OnTakeDamage)
        .Field("OnDestroyed", &PlayerHealth::OnDestroyed)
        .Method("DamageTaken", &PlayerHealth::DamageTaken);
});
}  // namespace

}  // namespace game
