#pragma once

namespace game {

// A damage receiver. Damage is counted in hits: each receiver subtracts its own damage per hit.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void IDamage() = 0;         // one ordinary hit
    virtual void IAbilityDamage() = 0;  // one special-ability hit; only HealthScript takes it
    // Whether IAbilityDamage is handled here; the others report it as not implemented, so
    // attackers send them IDamage instead.
    virtual bool TakesAbilityHits() const { return false; }
};

}  // namespace game
