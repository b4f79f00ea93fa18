/*
 * Registers SoundType by name under kGameTypes, with 0 for flat and 1 for placed, the numbers its
 * header declares.
 */
#include "game/steps/SoundType.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "SoundType", [](engine::TypeRegistry& r) {
    r.Enum<SoundType>("SoundType", {{"TwoDimensionSound", 0}, {"ThreeDimensionSound", 1}});
});
}  // namespace

}  // namespace game
