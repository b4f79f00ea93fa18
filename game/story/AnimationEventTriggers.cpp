/*
 * Resolves an event name to its event list by searching the records in order, and registers the
 * lookup and its records with the type registry.
 */
#include "game/story/AnimationEventTriggers.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

void AnimationEventTriggers::EventTrigger(std::string str) {
    for (const AnimationEvents& e : AnimationCallBacks)
        if (e.EventCallBack == str) {
            e.OnEventCallBack.Invoke();
            // Ends the search, so a second record with the same name never runs and the loop does
            // not touch the vector again after the callbacks.
            return;
        }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "AnimationEventTriggers", [](engine::TypeRegistry& r) {
    r.Component<AnimationEventTriggers>("AnimationEventTriggers")
        .Field("AnimationCallBacks", &AnimationEventTriggers::AnimationCallBacks)
        .Method("EventTrigger", &AnimationEventTriggers::EventTrigger);
});
}  // namespace

}  // namespace game
