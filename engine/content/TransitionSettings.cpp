#include "engine/content/TransitionSettings.h"

namespace engine {

std::string TransitionSettings::Validate() {
    if (coverDuration < 0 || holdDuration < 0 || uncoverDuration < 0) return "durations cannot be negative";
    return {};
}

}  // namespace engine
