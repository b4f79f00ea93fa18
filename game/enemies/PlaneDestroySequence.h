#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

// Makes a destroyed aircraft tumble down: DestroyPlaneNow cuts it loose from what carried it,
// hands it to physics and lights its particles; every frame after, it is pushed down and spun.
class PlaneDestroySequence : public engine::Component {
public:
    engine::Ref<engine::GameObject> particles;  // shown on destruction (fire, smoke)
    engine::Ref<engine::Rigidbody> planeRb;     // the aircraft's body
    bool isDestroyed = false;

    void Update() override;
    void DestroyPlaneNow();
    void DestroyPlane();  // one step of the fall
};

}  // namespace game
