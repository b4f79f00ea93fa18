/*
 * Passes a time-scale change to the current engine; with asserts compiled out and no engine, it
 * does nothing.
 */
#include "engine/core/Time.h"

#include <cassert>

#include "engine/core/Engine.h"

namespace engine {

void Time::setTimeScale(float s) {
    assert(Engine::HasCurrent() && "Time::setTimeScale needs an engine");
    if (Engine::HasCurrent()) Engine::Current().SetTimeScale(s);
}

}  // namespace engine
