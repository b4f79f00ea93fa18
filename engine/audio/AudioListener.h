#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Where 3D sounds are heard from (usually on the camera); the first enabled listener is used.
// The global volume scales every sound.
class AudioListener : public Component {
public:
    static float volume();              // 0..1, 1 at start
    static void setVolume(float value); // clamped to 0..1

    void OnEnable() override;
    void OnDisable() override;
};

struct ListenerPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

}  // namespace engine
