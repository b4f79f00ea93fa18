/*
 * Registers Outfit as a plain record rather than a component, with its Clothes list reachable by
 * field name.
 */
#include "game/frontend/Outfit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Outfit", [](engine::TypeRegistry& r) {
    r.Record<Outfit>("Outfit").Field("Clothes", &Outfit::Clothes);
});
}  // namespace

}  // namespace game
