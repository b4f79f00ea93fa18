#pragma once
#include <cstdint>
#include <limits>

namespace game {

// a + b clamped to the 32-bit range: stored money never wraps from a fortune to a debt.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

}  // namespace game
