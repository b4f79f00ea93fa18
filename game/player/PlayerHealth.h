#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "game/player/IDamageable.h"

namespace game {

// The hero's damage receiver: each hit lowers the HUD's player health bar, which fails the
// mission when it empties.
class PlayerHealth : public engine::Component, public IDamageable {
public:
    float totalHealth = 100;  // lowered by every hit; nothing reads it
    float damagePerHit = 10;
    bool isDestroyed = false;  // true: the next hit fails the mission at once
    engine::EventList OnTakeDamage;
    engine::EventList OnDestroyed;

    void IDamage() override { DamageTaken(); }
    void IAbilityDamage() override;  // not taken by the player: throws
    void DamageTaken();
};

}  // namespace game
