#pragma once
#include <cstdint>

namespace engine {

// A seedable generator (xoshiro128**). Unseeded it starts from a fixed state, so a fresh engine
// draws the same sequence every run. Each engine owns one (Random draws from the current one's);
// tests and tools that want numbers of their own make their own.
class RandomGenerator {
public:
    RandomGenerator() = default;
    explicit RandomGenerator(uint64_t seed) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();
    int Range(int min, int maxExclusive);  // min when max <= min
    float Range(float min, float max);     // inclusive
    float value();                         // [0, 1] inclusive

private:
    uint32_t s_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x8AED2A6Bu};
};

}  // namespace engine
