#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "game/player/IDamageable.h"

namespace game {

// A tutorial target: burns when its health runs out, ignores later hits, and is removed 15 s later.
class TutorialHealthScript : public engine::Component, public IDamageable {
public:
    float totalHealth = 100;
    float damagePerHit = 10;
    engine::Ref<engine::GameObject> fireFx;  // effect template, spawned where the target burns
    bool isDestroyed = false;
    engine::EventList OnTakeDamage;
    engine::EventList OnDestroyed;

    static constexpr float kBurnSeconds = 15;

    void IDamage() override;
    void IAbilityDamage() override;  // not taken by tutorial targets: throws
    void DamageTaken();
    void DestroySelf();
};

}  // namespace game
