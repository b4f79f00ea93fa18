#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/content/TransitionSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

// The main menu: character choice, volume, links through the ad facade and the way onward.
class MainMenu : public engine::Component {
public:
    engine::AssetRef<engine::AudioClip> ButtonSound;   // optional click sound
    engine::AssetRef<engine::TransitionSettings> Setting;

    void Start() override;
    void SceneLoad(std::string scene);
    void SelectCharacter(int index);
    void Sound(float value);  // global volume 0..1, not stored
    void PressButton();
    void ShowAdds();
    void MoreGames();
    void PrivacyPolicyWithLink();
    void Open_PrivacyPolicy();
    void RateUs();
    void ApplicationQuit();
    void RateUsWithLink() {}
    void MoreGamesWithLink() {}
    void DeviceChecker() {}

private:
    engine::Routine SceneChange(std::string scene);
};

}  // namespace game
