#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class VirtualCameraBase;
}

namespace game {

// Points a cut-scene's virtual camera at the playable character chosen in the shop (the stored
// "Character" indexes Targets).
class TimelinePlayerSet : public engine::Component {
public:
    engine::Ref<engine::VirtualCameraBase> Camera;
    std::vector<engine::Ref<engine::GameObject>> Targets;  // one per playable character
    bool LookAt = false;
    bool Follow = false;

    void Start() override;
};

}  // namespace game
