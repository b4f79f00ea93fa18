/*
 * Names the route component and its Points and Waits lists for the engine's type registry, through
 * a static object constructed at program start.
 */
#include "game/bot/BotRouteHints.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "BotRouteHints", [](engine::TypeRegistry& r) {
    r.Component<BotRouteHints>("BotRouteHints").Field("Points", &BotRouteHints::Points).Field("Waits", &BotRouteHints::Waits);
});
}  // namespace

}  // namespace game
