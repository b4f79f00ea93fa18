#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

namespace game {

class TimelineHandler;

// On a cut-scene's object: its activation is the cut-scene's start (cameras on, characters and
// the player handed to the timeline, the skip button per SkipAble), its deactivation the end.
class TimelineEvents : public engine::Component {
public:
    bool SkipAble = false;                      // show the skip button
    engine::Ref<engine::GameObject> Cameras;    // holds the cut-scene's virtual cameras
    std::vector<engine::Ref<TimelineHandler>> OtherCharacters;
    engine::EventList OnTimelineStart;
    engine::EventList OnTimelineEnd;
    bool ActivePlayer = false;  // the player's mesh stays visible through the cut-scene

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
