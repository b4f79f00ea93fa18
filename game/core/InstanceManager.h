#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Sprite;
}

namespace game {

// The HUD facade: event-list targets that forward to the scene's UI manager, game manager, camera
// manager and the ad facade, so mission scripts need no direct references to them.
class InstanceManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> TimelineCanvas;  // gameplay HUD canvas; hidden while paused

    // Only what registered itself at creation; never searched for.
    static InstanceManager* Instance() { return _Instance.get(); }
    static void ResetInstance() { _Instance.Reset(); }

    void Awake() override;

    void ChangeHint(std::string str);
    void AllOfFireControls(bool state);
    void MisionMessage(std::string str);
    void UpdateObjTitle(std::string str);
    void UpdateObjNumber(std::string str);
    void UpdateObjSlider(float val);  // kept for event lists; the target bar is driven by the health script
    void UpdateHintIcon(std::shared_ptr<engine::ui::Sprite> img);
    void UpdateHintText(std::string str);
    void SkipLevel();
    void FireHeroModeUI(bool state);
    void FireModeSwitch(bool state);
    void FireBallAttack(bool state);
    void FireHeroDash(bool state);
    void Pause();
    void CustomFlyMode();
    void CameraShake();
    void SwitchPlayer(bool State);
    void LastLevel();
    void ShowAds();
    void ShowRewarded();
    void UITutorial();

private:
    static inline engine::Ref<InstanceManager> _Instance;
};

}  // namespace game
