#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class PlayableDirector;
}

namespace game {

// Starts one cut-scene through the timeline manager, binding its "Player" and "Camera" tracks to
// the player's model and the camera brain first when SetPlayer.
class TimelineController : public engine::Component {
public:
    bool SetPlayer = false;
    engine::Ref<engine::PlayableDirector> playableDirector;

    void Play();
    void PlayerSet();
};

}  // namespace game
