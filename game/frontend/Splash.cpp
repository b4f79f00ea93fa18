/*
 * Times the splash and then hands over to the next scene. Start launches LoadingScene as a
 * routine, and that routine ends by requesting the transition with the newtrans settings. The same
 * routine can also be started by name with another scene.
 */
#include "game/frontend/Splash.h"

#include "engine/content/ScreenTransition.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void Splash::Start() {
    Screen::setSleepTimeoutNever(true);
    StartRoutine(LoadingScene("MainMenu"));
}

// A disabled or inactive splash ignores the pause, and so does the resume call, where paused is
// false.
void Splash::OnApplicationPause(bool paused) {
    if (paused && isActiveAndEnabled()) Application::Quit();
}

// Takes the name by value because the routine still needs it long after the caller's string may be
// gone.
Routine Splash::LoadingScene(std::string scene) {
    co_await WaitForSeconds{10};
    co_await NextFrame{};
    ScreenTransition::Request(scene, newtrans, 0);
}

void Splash::Quit() { Application::Quit(); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Splash", [](engine::TypeRegistry& r) {
    r.Component<Splash>("Splash")
        .Field("newtrans", &Splash::newtrans)
        .Method("Quit", &Splash::Quit)
        .Call<std::string>("LoadingScene", [](Splash& s, std::string scene) { s.StartRoutine(s.LoadingScene(scene)); });
});
}  // namespace

}  // namespace game
