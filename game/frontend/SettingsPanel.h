#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

// The settings panel: each control writes its setting (Settings) as it changes, so the sound,
// the look and the window follow at once and the next start finds them again.
class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::ui::Slider> MusicSlider;        // 0..100 percent
    engine::Ref<engine::ui::Slider> EffectsSlider;      // 0..100 percent (the game's sounds)
    engine::Ref<engine::ui::Slider> VoiceSlider;        // 0..100 percent
    engine::Ref<engine::ui::Slider> UISlider;           // 0..100 percent (clicks)
    engine::Ref<engine::ui::Slider> SensitivitySlider;  // 10..300 percent of the look speed
    engine::Ref<engine::ui::Slider> RenderScaleSlider;  // 50..100 percent of the window's pixels
    engine::Ref<engine::ui::Text> InvertYLabel;         // "ON" / "OFF"
    engine::Ref<engine::ui::Text> ShadowsLabel;
    engine::Ref<engine::ui::Text> FullscreenLabel;
    std::vector<engine::Ref<engine::GameObject>> ControlPages;  // keyboard, pad, touch

    // The controls show what is stored each time the panel opens.
    void OnEnable() override;
    void SetMusic(float percent);
    void SetEffects(float percent);
    void SetVoice(float percent);
    void SetUI(float percent);
    void SetSensitivity(float percent);
    void SetRenderScale(float percent);
    void ToggleInvertY();
    void ToggleShadows();
    void ToggleFullscreen();
    void ShowControls(int page);  // 0 keyboard and mouse, 1 pad, 2 touch
    void Close();                 // hides the panel
};

}  // namespace game
