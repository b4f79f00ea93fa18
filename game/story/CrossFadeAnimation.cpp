/*
 * Cross-fades the animator on the same object to a state given by name, using one registered
 * duration for every call.
 */
#include "game/story/CrossFadeAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

void CrossFadeAnimation::Start() { anim.Reset(GetComponent<engine::Animator>()); }

void CrossFadeAnimation::PlayString(std::string str) {
    // Looks again when Start has not run yet or found nothing, so an early call still plays and an
    // animator added later is picked up.
    if (!anim) anim.Reset(GetComponent<engine::Animator>());
    if (!anim) {
        engine::Log::Warning("CrossFadeAnimation on '" + transform()->Path() + "' has no Animator to play '" + str + "'");
        return;
    }
    anim->CrossFadeInFixedTime(str, delayTime);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "CrossFadeAnimation", [](engine::TypeRegistry& r) {
    r.Component<CrossFadeAnimation>("CrossFadeAnimation")
        .Field("delayTime", &CrossFadeAnimation::delayTime)
        .Method("PlayString", &CrossFadeAnimation::PlayString);
});
}  // namespace

}  // namespace game
