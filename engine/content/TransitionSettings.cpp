/*
 * Refuses negative transition times and registers the settings' fields under the same group key as
 * ScreenTransition, so one call registers both types.
 */
#include "engine/content/TransitionSettings.h"

#include "engine/content/ScreenTransition.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

std::string TransitionSettings::Validate() {
    // Zero passes: ScreenTransition then finishes that phase at once, within the same frame if
    // nothing else makes it wait.
    if (coverDuration < 0 || holdDuration < 0 || uncoverDuration < 0) return "durations cannot be negative";
    return {};
}

namespace {
const TypeRegistrar registrar(kScreenTransitionTypes, "TransitionSettings", [](TypeRegistry& r) {
    r.Asset<TransitionSettings>("TransitionSettings")
        .Field("coverDuration", &TransitionSettings::coverDuration)
        .Field("holdDuration", &TransitionSettings::holdDuration)
        .Field("uncoverDuration", &TransitionSettings::uncoverDuration)
        .Field("color", &TransitionSettings::color)
        .Field("blocksInput", &TransitionSettings::blocksInput);
});
}  // namespace

}  // namespace engine
