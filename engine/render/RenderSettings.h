#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene-wide lighting and fog; the first enabled one among the loaded scenes is used,
// defaults apply when there is none.
class RenderSettings : public Component {
public:
    Color ambientLight{0.38f, 0.40f, 0.46f, 1.0f};  // added to every lit surface
    bool fog = false;
    Color fogColor{0.62f, 0.70f, 0.80f, 1.0f};
    FogMode fogMode = FogMode::Linear;
    float fogDensity = 0.01f;         // per metre, exponential modes
    float fogStartDistance = 20.0f;   // metres from the camera, linear mode
    float fogEndDistance = 300.0f;    // metres; fully fogged beyond
    float shadowDistance = 60.0f;     // metres from the camera that shadows cover

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
