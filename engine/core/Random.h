#pragma once
#include <cstdint>

namespace engine {

// The engine's one seedable generator (xoshiro128**). --seed fixes it.
class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int min, int maxExclusive);  // min when max <= min
    static float Range(float min, float max);     // inclusive
    static float value();                         // [0, 1] inclusive
    static uint32_t NextU32();
};

}  // namespace engine
