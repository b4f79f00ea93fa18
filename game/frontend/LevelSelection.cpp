/*
 * Opens the level buttons the player has unlocked, records the chosen level and leads on to
 * another scene. Start walks the buttons and their lock images side by side by index. PlayLevel
 * and BackButton both switch on the overlay and end in the Loading coroutine, which requests the
 * transition. The chosen level reaches gameplay through the "Activity" preference, not through an
 * argument.
 */
#include "game/frontend/LevelSelection.h"

#include "engine/content/ScreenTransition.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "game/GameModule.h"
#include "game/frontend/MenuSound.h"
#include "game/presentation/AdsCall.h"

namespace game {

using namespace engine;

void LevelSelection::Start() {
    Prefs::SetInt("TotalLevels", int(levels.size()));
    unlockLevelNum = Prefs::GetInt("UnlockLevel");
    Log::Info(std::to_string(unlockLevelNum));
    Log::Info("Unlocked Level : " + std::to_string(unlockLevelNum));
    if (images.size() != levels.size())
        Log::Warning("LevelSelection on '" + name() + "': " + std::to_string(levels.size()) + " level buttons but " +
                     std::to_string(images.size()) + " lock images");
    // The bound is inclusive but capped by the button count: with five buttons, an unlock value of
    // 2 opens 0, 1 and 2, and a value of 9 opens all five. Buttons past it keep the state the
    // scene gave them.
    for (int n = 0; n <= unlockLevelNum && size_t(n) < levels.size(); ++n) {
        if (levels[size_t(n)]) levels[size_t(n)]->interactable = true;
        if (size_t(n) < images.size() && images[size_t(n)]) images[size_t(n)]->SetActive(false);
    }
}

void LevelSelection::PlayLevel(int levelnumber) {
    ShowAdds();
    PressButton();
    // Stored before the routine starts, so the value is in place when the gameplay scene loads.
    Prefs::SetInt("Activity", levelnumber);
    if (loading) loading->SetActive(true);
    StartRoutine(Loading("Gameplay"));
}

void LevelSelection::BackButton() {
    PressButton();
    if (loading) loading->SetActive(true);
    StartRoutine(Loading("MainMenu"));
}

// The name is taken by value because the coroutine still needs it after the suspension, when a
// caller's string may be gone.
Routine LevelSelection::Loading(std::string levelName) {
    // Time scale is global, so a slowed or stopped clock would otherwise carry over into the next
    // scene.
    Time::setTimeScale(1);
    co_await NextFrame{};
    ScreenTransition::Request(levelName, newtrans, 0);
}

void LevelSelection::ShowAdds() {
    if (!CallAds("ShowAds")) Log::Info("no adds");
}

void LevelSelection::PressButton() { PlayClick(*this, ButtonSound); }
void LevelSelection::rateUs() { CallAds("Show_Rating"); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "LevelSelection", [](engine::TypeRegistry& r) {
    r.Component<LevelSelection>("LevelSelection")
        .Field("loading", &LevelSelection::loading)
        .Field("levels", &LevelSelection::levels)
        .Field("ButtonSound", &LevelSelection::ButtonSound)
        .Field("images", &LevelSelection::images)
        .Field("newtrans", &LevelSelection::newtrans)
        .Method("PlayLevel", &LevelSelection::PlayLevel)
        .Method("BackButton", &LevelSelection::BackButton)
        .Method("ShowAdds", &LevelSelection::ShowAdds)
        .Method("PressButton", &LevelSelection::PressButton)
        .Method("rateUs", &LevelSelection::rateUs)
        .Call<std::string>("Loading", [](LevelSelection& l, std::string scene) { l.StartRoutine(l.Loading(scene)); });
});
}  // namespace

}  // namespace game
