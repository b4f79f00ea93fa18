#include "game/frontend/Splash.h"

#include "engine/content/ScreenTransition.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

namespace game {

using namespace engine;

void Splash::Start() {
    Screen::setSleepTimeoutNever(true);
    StartRoutine(LoadingScene("MainMenu"));
}

void Splash::OnApplicationPause(bool paused) {
    if (paused && isActiveAndEnabled()) Application::Quit();
}

Routine Splash::LoadingScene(std::string scene) {
    co_await WaitForSeconds{10};
    co_await NextFrame{};
    ScreenTransition::Request(scene, newtrans, 0);
}

void Splash::Quit() { Application::Quit(); }

}  // namespace game
