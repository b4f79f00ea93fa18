#pragma once
#include <cstdint>

namespace engine {

// Draws from the current engine's generator (Engine::random()); --seed fixes it. Drawing or
// seeding with no engine is a programmer bug: it asserts, and in release gives the low end.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int min, int maxExclusive);  // min when max <= min
    static float Range(float min, float max);     // inclusive
    static float value();                         // [0, 1] inclusive
    static uint32_t NextU32();
};

}  // namespace engine
