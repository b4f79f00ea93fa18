#pragma once
#include <map>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

// Surface look, shared by renderers. Named float properties ("_Alpha", "_Panner", "_Flame")
// are what game code animates; the renderer maps each to a visible effect.
class Material : public Asset {
public:
    Color color{1, 1, 1, 1};
    std::string texture;  // sprite path under content/sprites, "" = none
    Color emission{0, 0, 0, 1};
    bool transparent = false;
    bool additive = false;
    std::map<std::string, float> floats;

    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats[name] = v; }
    bool HasProperty(const std::string& name) const { return floats.count(name) > 0; }
    Color GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
};

}  // namespace engine
