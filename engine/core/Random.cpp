/*
 * Forwards each static call to the current engine's generator, so all callers advance one shared
 * sequence. Current() handles a missing engine: it asserts, and with asserts compiled out its null
 * makes draws return their low end and Seed do nothing.
 */
#include "engine/core/Random.h"

#include <cassert>

#include "engine/core/Engine.h"

namespace engine {
namespace {
RandomGenerator* Current() {
    assert(Engine::HasCurrent() && "Random needs an engine");
    return Engine::HasCurrent() ? &Engine::Current().random() : nullptr;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    if (auto* g = Current()) g->Seed(seed);
}
uint32_t Random::NextU32() {
    auto* g = Current();
    return g ? g->NextU32() : 0;
}
int Random::Range(int min, int maxExclusive) {
    auto* g = Current();
    return g ? g->Range(min, maxExclusive) : min;
}
float Random::Range(float min, float max) {
    auto* g = Current();
    return g ? g->Range(min, max) : min;
}
float Random::value() {
    auto* g = Current();
    return g ? g->value() : 0.0f;
}

}  // namespace engine
