/*
 * Looks its target up by tag once in Start, then turns towards that object's current position
 * every frame.
 */
#include "game/combat/HouseLookAt.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void HouseLookAt::Start() {
    if (GameObject* p = gameObject()->engine()->FindWithTag("Player")) Target.Reset(p->transform());
}

void HouseLookAt::Update() {
    // The tag is not searched again here, so when Start found nothing the object keeps its own
    // rotation.
    if (Transform* t = Target.get()) transform()->LookAt(t->position());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "HouseLookAt",
                                      [](engine::TypeRegistry& r) { r.Component<HouseLookAt>("HouseLookAt"); });
}  // namespace

}  // namespace game
