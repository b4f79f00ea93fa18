#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

namespace game {

// The intro's reduced cut-scene events: cameras and the two lists, no hand-over, no skip button.
class IntroEvents : public engine::Component {
public:
    engine::Ref<engine::GameObject> Cameras;
    engine::EventList OnTimelineStart;
    engine::EventList OnTimelineEnd;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
