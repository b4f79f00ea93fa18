/*
 * Splits the crash into a one-off switch and a per-frame push: DestroyPlaneNow sets isDestroyed,
 * and Update runs DestroyPlane for as long as that flag is set.
 */
#include "game/enemies/PlaneDestroySequence.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void PlaneDestroySequence::Update() {
    if (isDestroyed) DestroyPlane();
}

void PlaneDestroySequence::DestroyPlaneNow() {
    transform()->SetParent(nullptr, true);
    // A kinematic body ignores forces, so without this the pushes in DestroyPlane would do
    // nothing.
    if (Rigidbody* body = planeRb.get()) body->isKinematic = false;
    if (GameObject* p = particles.get()) p->SetActive(true);
    isDestroyed = true;
}

void PlaneDestroySequence::DestroyPlane() {
    Rigidbody* body = planeRb.get();
    if (!body) return;
    // Applied each frame, so the fall quickens with the frame rate.
    body->AddForce(Vec3(0, -1.5f, 0), ForceMode::Impulse);
    // Acceleration mode leaves mass out of the spin, whereas the impulse above is divided by it:
    // 1.5 N·s changes a 3 kg body's speed by 0.5 m/s per frame.
    body->AddTorque(Vec3(-30, 5, 11), ForceMode::Acceleration);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "PlaneDestroySequence", [](engine::TypeRegistry& r) {
    r.Component<PlaneDestroySequence>("PlaneDestroySequence")
        .Field("particles", &PlaneDestroySequence::particles)
        .Field("planeRb", &PlaneDestroySequence::planeRb)
        .Field("isDestroyed", &PlaneDestroySequence::isDestroyed)
        .Method("DestroyPlaneNow", &PlaneDestroySequence::DestroyPlaneNow)
        .Method("DestroyPlane", &PlaneDestroySequence::DestroyPlane);
});
}  // namespace

}  // namespace game
