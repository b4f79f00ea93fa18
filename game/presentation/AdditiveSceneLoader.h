#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Routine.h"

namespace game {

// Loads scenes beside its own once it starts (additive, at the next frame), for a scene that
// needs the city or another environment but none of the gameplay scene's missions or HUD.
// OnLoaded runs once all of them are in (their navmesh baked), so what walks on them can
// start inactive and be switched on from there.
class AdditiveSceneLoader : public engine::Component {
public:
    std::vector<std::string> scenes;  // names of files in content/scenes, loaded in this order
    engine::EventList OnLoaded;

    void Start() override;

private:
    engine::Routine WaitForScenes(std::vector<std::string> names);
};

}  // namespace game
