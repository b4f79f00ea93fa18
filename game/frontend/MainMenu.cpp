/*
 * Prepares the stored defaults when the menu opens and turns its button events into preferences,
 * volume changes, ad facade calls and scene changes. SceneLoad is the callable entry for leaving:
 * it starts the private SceneChange coroutine, which requests the transition one frame later. The
 * ad calls go by message name through CallAds, and only ShowAdds looks at the result.
 */
#include "game/frontend/MainMenu.h"

#include "engine/audio/AudioListener.h"
#include "engine/content/ScreenTransition.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "game/GameModule.h"
#include "game/frontend/MenuSound.h"
#include "game/presentation/AdsCall.h"

namespace game {

using namespace engine;

void MainMenu::Start() {
    try {
        Log::Info("MainMenu");  // analytics hook: the screen view is only logged
    } catch (...) {
        Log::Info("Analytic Error");
    }
    Screen::setSleepTimeoutNever(true);
    // A fixed count for the time being: LevelSelection::Start overwrites the same key with its
    // real number of buttons.
    Prefs::SetInt("TotalLevels", 5);
    // Absent reads as 0, so the first visit stores 1 and later visits leave the value alone.
    if (Prefs::GetInt("NewGame") == 0) Prefs::SetInt("NewGame", 1);
}

void MainMenu::SceneLoad(std::string scene) { StartRoutine(SceneChange(std::move(scene))); }

// Holds its own copy of the scene name, which has to survive the wait for the next frame.
Routine MainMenu::SceneChange(std::string scene) {
    co_await NextFrame{};
    ScreenTransition::Request(scene, Setting, 0);
}

void MainMenu::SelectCharacter(int index) { Prefs::SetInt("Character", index); }
void MainMenu::Sound(float value) { AudioListener::setVolume(value); }
void MainMenu::PressButton() { PlayClick(*this, ButtonSound); }

void MainMenu::ShowAdds() {
    if (!CallAds("ShowAds")) Log::Info("Ads Error");
}

void MainMenu::MoreGames() { CallAds("More_Games"); }
// Sends the same message as Open_PrivacyPolicy; both names are registered, so events bound to
// either one work.
void MainMenu::PrivacyPolicyWithLink() { CallAds("ShowPrivacyDocument"); }
void MainMenu::Open_PrivacyPolicy() { CallAds("ShowPrivacyDocument"); }
void MainMenu::RateUs() { CallAds("Show_Rating"); }
void MainMenu::ApplicationQuit() { Application::Quit(); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "MainMenu", [](engine::TypeRegistry& r) {
    r.Component<MainMenu>("MainMenu")
        .Field("ButtonSound", &MainMenu::ButtonSound)
        .Field("Setting", &MainMenu::Setting)
        .Method("SceneLoad", &MainMenu::SceneLoad)
        .Method("SelectCharacter", &MainMenu::SelectCharacter)
        .Method("Sound", &MainMenu::Sound)
        .Method("PressButton", &MainMenu::PressButton)
        .Method("ShowAdds", &MainMenu::ShowAdds)
        .Method("MoreGames", &MainMenu::MoreGames)
        .Method("PrivacyPolicyWithLink", &MainMenu::PrivacyPolicyWithLink)
        .Method("Open_PrivacyPolicy", &MainMenu::Open_PrivacyPolicy)
        .Method("RateUs", &MainMenu::RateUs)
        .Method("ApplicationQuit", &MainMenu::ApplicationQuit)
        .Method("RateUsWithLink", &MainMenu::RateUsWithLink)
        .Method("MoreGamesWithLink", &MainMenu::MoreGamesWithLink)
        .Method("DeviceChecker", &MainMenu::DeviceChecker);
});
}  // namespace

}  // namespace game
