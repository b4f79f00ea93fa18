/*
 * Maps layer numbers 0 to 31 to names and back, and folds names into bit masks. Lookups read the
 * current engine's table, or the built-in defaults when no engine is current; SetName writes only
 * to an engine's table.
 */
#include "engine/core/Layers.h"

#include <cassert>

#include "engine/core/Engine.h"

namespace engine {
namespace {
const LayerNames& Names() { return Engine::HasCurrent() ? Engine::Current().layerNames() : Layers::Defaults(); }
}  // namespace

const LayerNames& Layers::Defaults() {
    static const LayerNames names = [] {
        LayerNames n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

int Layers::NameToLayer(const std::string& name) {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them, layer 3 in the defaults.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[size_t(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    return layer >= 0 && layer < 32 ? Names()[size_t(layer)] : empty;
}

void Layers::SetName(int layer, const std::string& name) {
    assert(Engine::HasCurrent() && "layer names are set on an engine");
    if (Engine::HasCurrent() && layer >= 0 && layer < 32) Engine::Current().layerNames()[size_t(layer)] = name;
}

uint32_t Layers::GetMask(std::initializer_list<const char*> names) {
    uint32_t m = 0;
    for (const char* n : names) {
        int l = NameToLayer(n);
        // With the default names, "Water" and "UI" give 1<<4 | 1<<5 = 0x30.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace engine
