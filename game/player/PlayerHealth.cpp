/*
 * A hit takes one of two paths: while isDestroyed is false it lowers health and the HUD bar, and
 * once it is true it raises OnDestroyed and fails the current activity instead.
 */
#include "game/player/PlayerHealth.h"

#include <stdexcept>

#include "game/missions/ActivityManager.h"
#include "game/presentation/UIManager.h"

namespace game {

void PlayerHealth::IAbilityDamage() { throw std::logic_error("PlayerHealth does not implement IAbilityDamage"); }

void PlayerHealth::DamageTaken() {
    if (isDestroyed) {
        OnDestroyed.Invoke();
        if (ActivityManager* am = ActivityManager::Instance()) am->CurrentActivityFailed();
        return;
    }
    totalHealth -= damagePerHit;
    if (UIManager* ui = UIManager::Instance()) ui->PlayerSliderDamage(damagePerHit);
    OnTakeDamage.Invoke();
}

}  // namespace game
