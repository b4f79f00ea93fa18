/*
 * Registers the record pairing an event's name with its event list, so AnimationEventTriggers can
 * hold a list of them as a registered field.
 */
#include "game/story/AnimationEvents.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "AnimationEvents", [](engine::TypeRegistry& r) {
    r.Record<AnimationEvents>("AnimationEvents")
        .Field("EventCallBack", &AnimationEvents::EventCallBack)
        .Field("OnEventCallBack", &AnimationEvents::OnEventCallBack);
});
}  // namespace

}  // namespace game
