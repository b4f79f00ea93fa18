#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

// One named float property of a material, as designers write it: { name: _Alpha, value: 0.5 }.
struct MaterialFloat {
    std::string name;
    float value = 0;
};

// Pixels a material carries itself (textures inside imported model files): 8-bit RGBA, rows top
// to bottom. Immutable once shared.
struct MaterialPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool nearest = false;  // sampled without filtering (palette textures)
};

// Surface look, shared by renderers. Named float properties ("_Alpha", "_Panner", "_Flame")
// are what game code animates; the renderer maps each to a visible effect. The asset is shared:
// a change is seen by every renderer using it (Clone for a private copy).
class Material : public Asset {
public:
    Color color{1, 1, 1, 1};
    std::string texture;  // sprite path under content/sprites, "" = none
    Color emission{0, 0, 0, 1};
    bool transparent = false;
    bool additive = false;
    std::vector<MaterialFloat> floats;  // unique names, designer order

    float GetFloat(const std::string& name) const;  // 0 when absent
    void SetFloat(const std::string& name, float v);  // adds the property when absent
    bool HasProperty(const std::string& name) const;
    Color GetColor() const { return color; }
    void SetColor(const Color& c) {
        color = c;
        ++version_;
    }
    // Bumped on every change made through the setters; renderers compare it to re-upload.
    uint32_t version() const { return version_; }

    std::shared_ptr<Material> Clone() const;
    std::string Validate() override;  // duplicate property names are a load error

    // Run-time state: the pixels of a texture inside an imported model file, drawn instead of
    // `texture` when set.
    std::shared_ptr<const MaterialPixels> pixels;

private:
    const MaterialFloat* Find(const std::string& name) const;
    uint32_t version_ = 0;
};

}  // namespace engine
