/*
 * Stores the time scale: -2 becomes 0, while 0.5 stays.
 */
#include "engine/core/Time.h"

namespace engine {
void Time::setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
}  // namespace engine
