#include "engine/effects/Material.h"

namespace engine {

float Material::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

}  // namespace engine
