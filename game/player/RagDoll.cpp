/*
 * Adds up frame time until it passes the random delay, then disables the Animator found on the
 * same object.
 */
#include "game/player/RagDoll.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void RagDoll::Start() { time = Random::Range(1.0f, 4.0f); }

void RagDoll::Update() {
    counter += Time::deltaTime();
    if (counter <= time) return;
    // Tested again every frame after the delay, so an animator that gets re-enabled is switched
    // off at the next update.
    if (auto* a = GetComponent<Animator>(); a && a->enabled()) a->setEnabled(false);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "RagDoll", [](engine::TypeRegistry& r) {
    r.Component<RagDoll>("RagDoll");
});
}  // namespace

}  // namespace game
