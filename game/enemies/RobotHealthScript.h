#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "game/player/IDamageable.h"

namespace engine {
class GameObject;
}

namespace game {

// A destructible robot (a robot vehicle): each hit costs damagePerHit; the first time its health
// reaches 0 it runs OnDestroyed, bursts into fire (15 s) and is removed 3 s later. Later hits are
// ignored.
class RobotHealthScript : public engine::Component, public IDamageable {
public:
    float totalHealth = 100;
    float damagePerHit = 10;
    engine::Ref<engine::GameObject> fireFx;  // effect template, shown with its own rotation
    bool isDestroyed = false;
    engine::EventList OnTakeDamage;
    engine::EventList OnDestroyed;

    void IDamage() override;
    void IAbilityDamage() override;  // no attacker sends these: an error
    void DamageTaken();
    void DestroySelf();
};

}  // namespace game
