/*
 * Makes the range known to the type registry as a record with its two bounds as named fields.
 */
#include "game/player/MinMax.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "MinMax", [](engine::TypeRegistry& r) {
    r.Record<MinMax>("MinMax").Field("min", &MinMax::min).Field("max", &MinMax::max);
});
}  // namespace

}  // namespace game
