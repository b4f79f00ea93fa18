#pragma once
#include <string>

#include "engine/content/TransitionSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

// The first scene: keeps the screen awake, moves on to "MainMenu" after 10 s; sent to the
// background during the splash, the game quits.
class Splash : public engine::Component {
public:
    engine::AssetRef<engine::TransitionSettings> newtrans;

    void Start() override;
    void OnApplicationPause(bool paused) override;
    engine::Routine LoadingScene(std::string scene);
    void Quit();
};

}  // namespace game
