#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

// How many entries of tags equal other's tag: the trigger's actions run once per matching entry.
inline int CountTagMatches(const std::vector<std::string>& tags, const engine::Component& other) {
    int n = 0;
    for (const auto& t : tags)
        if (other.CompareTag(t)) ++n;
    return n;
}

}  // namespace game
