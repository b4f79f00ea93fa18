/*
 * Registers the two fade modes by name; the numbers must match the enum, whose values
 * FadeRoutine's targets mirror.
 */
#include "game/presentation/FadingMode.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "FadingMode", [](engine::TypeRegistry& r) {
    r.Enum<FadingMode>("FadingMode", {{"FadeOut", 0}, {"FadeIn", 1}});
});
}  // namespace

}  // namespace game
