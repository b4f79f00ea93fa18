#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

// One engine's names of the 32 object layers.
using LayerNames = std::array<std::string, 32>;

// The current engine's layers and their names. 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast"
// (never hit by rays), 4 "Water", 5 "UI"; the project names the rest in its layer settings. With
// no engine the lookups use those defaults and SetName asserts.
class Layers {
public:
    static constexpr int kIgnoreRaycast = 2;
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static const std::string& LayerToName(int layer);   // "" when unnamed
    static void SetName(int layer, const std::string& name);
    static uint32_t GetMask(std::initializer_list<const char*> names);  // unknown names are skipped
    static const LayerNames& Defaults();
};

}  // namespace engine
