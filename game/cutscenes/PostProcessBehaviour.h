#pragma once
#include <memory>

namespace engine {
class PostProcessProfile;
}

namespace game {

// One clip's data on a "PostProcessTrack" (bound to a PostProcessVolume): the profile the volume
// shows while the clip has weight.
struct PostProcessBehaviour {
    std::shared_ptr<engine::PostProcessProfile> Profile;
};

}  // namespace game
