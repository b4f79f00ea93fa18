/*
 * Settles on a pose number once in Start and passes it to the Animator on the same object.
 */
#include "game/story/poses.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

void poses::Start() {
    // The upper bound is exclusive, hence the + 1: 0 or 13 is replaced by a draw from 1 to 11,
    // while a set 12 is kept.
    if (pose <= 0 || pose > kLast) pose = engine::Random::Range(1, kLastRandom + 1);
    auto* anim = GetComponent<engine::Animator>();
    if (!anim) {
        engine::Log::Warning("poses on '" + transform()->Path() + "' has no Animator to take pose " + std::to_string(pose));
        return;
    }
    anim->SetInteger("pose", pose);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "poses", [](engine::TypeRegistry& r) {
    r.Component<poses>("poses").Field("pose", &poses::pose);
});
}  // namespace

}  // namespace game
