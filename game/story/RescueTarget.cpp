/*
 * Registers RescueTarget with the game's types by name, through a static object, so no function
 * here has to be called.
 */
#include "game/story/RescueTarget.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "RescueTarget",
                                      [](engine::TypeRegistry& r) { r.Component<RescueTarget>("RescueTarget"); });
}  // namespace

}  // namespace game
