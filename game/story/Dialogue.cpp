/*
 * Registers the fields of one conversation line. The header only forward-declares ActionTrigger,
 * so its full type is included here for the reference field.
 */
#include "game/story/Dialogue.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/story/ActionTrigger.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Dialogue", [](engine::TypeRegistry& r) {
    r.Record<Dialogue>("Dialogue")
        .Field("sentences", &Dialogue::sentences)
        .Field("Actions", &Dialogue::Actions)
        .Field("TriggerEvents", &Dialogue::TriggerEvents);
});
}  // namespace

}  // namespace game
