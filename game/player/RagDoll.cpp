/*
 * Adds up frame time and disables the animator once the random limit is passed; the check repeats,
 * so an animator enabled again later is switched off too.
 */
#include "game/player/RagDoll.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace game {

using namespace engine;

void RagDoll::Start() { time = Random::Range(1.0f, 4.0f); }

void RagDoll::Update() {
    counter += Time::deltaTime();
    if (counter <= time) return;
    if (auto* a = GetComponent<Animator>(); a && a->enabled()) a->setEnabled(false);
}

}  // namespace game
