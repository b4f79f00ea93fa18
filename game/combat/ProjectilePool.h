#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// Copies of one projectile template, reused instead of made and destroyed per shot: a copy is
// free while it is hidden (its lifetime ran out, or PooledObject::Despawn hid it). Copies are
// made in the template's scene as the pool needs them and live as long as that scene.
class ProjectilePool {
public:
    // A shown copy of `original` at the pose, taken back after `lifetime` seconds of game time
    // (0 = only when despawned). Null when the template is gone.
    engine::GameObject* Spawn(engine::GameObject* original, const engine::Vec3& position, const engine::Quat& rotation,
                              float lifetime);
    // Hides the copies whose lifetime has run out; call once a frame.
    void Expire();
    size_t size() const { return copies_.size(); }
    size_t inFlight() const;

private:
    std::vector<engine::Ref<engine::GameObject>> copies_;
    engine::Ref<engine::GameObject> original_;
    size_t next_ = 0;  // where the search for a free copy starts
};

}  // namespace game
