#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The scene's sun: a directional light shining along its transform's forward axis.
// Only the first enabled light is used.
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;       // multiplies color
    bool shadows = true;          // casts shadows from shadow-casting renderers
    float shadowStrength = 0.8f;  // 0 = no darkening, 1 = shadowed areas get ambient only

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
