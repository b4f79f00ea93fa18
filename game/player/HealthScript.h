#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "game/player/IDamageable.h"

namespace engine {
class Rigidbody;
}

namespace game {

// A mission target with the on-screen target health bar (a vehicle, an object to destroy).
class HealthScript : public engine::Component, public IDamageable {
public:
    float totalHealth = 100;
    float damagePerHit = 10;
    bool isDestroyed = false;  // set by the UI manager when the target bar empties
    engine::EventList OnTakeDamage;
    engine::EventList OnDestroyed;

    // Run-time state.
    engine::Ref<engine::Rigidbody> enemyRb;  // found at the first frame

    void Start() override;
    void IDamage() override;
    void IAbilityDamage() override;
    void DamageTaken();
};

}  // namespace game
