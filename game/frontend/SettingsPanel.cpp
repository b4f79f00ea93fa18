/*
 * Shows the stored settings on sliders and labels and writes the player's changes straight back
 * through Settings. OnEnable fills the controls, the slider setters round and store, and the
 * toggles flip a flag and redraw its label. The panel holds no copy of the values, so there is no
 * separate apply step and closing discards nothing.
 */
#include "game/frontend/SettingsPanel.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/Settings.h"

namespace game {

using namespace engine;

namespace {
// Set without notifying, so that filling the slider does not fire its change event and write the
// setting again.
void Show(const Ref<ui::Slider>& s, const char* key) {
    if (s) s->SetValueWithoutNotify(float(Settings::Get(key)));
}
void ShowFlag(const Ref<ui::Text>& t, const char* key) {
    if (t) t->text = Settings::Get(key) != 0 ? "ON" : "OFF";
}
// Flips the checked value, not the raw one: a stored 7 for Shadows first falls back to the default
// 1, so the toggle stores 0 and the label shows OFF.
void Toggle(const Ref<ui::Text>& t, const char* key) {
    Settings::Set(key, Settings::Get(key) != 0 ? 0 : 1);
    ShowFlag(t, key);
}
// Rounds to the nearest integer, where a plain cast would cut 49.7 to 49 instead of 50. The range
// is left to Settings::Set.
int Percent(float v) { return int(std::lround(v)); }
}  // namespace

// Runs on each activation, so values changed elsewhere while the panel was hidden show up.
// Unassigned controls are skipped, and their settings are then not read either.
void SettingsPanel::OnEnable() {
    Show(MusicSlider, PrefKeys::MusicVolume);
    Show(EffectsSlider, PrefKeys::EffectsVolume);
    Show(VoiceSlider, PrefKeys::VoiceVolume);
    Show(UISlider, PrefKeys::UIVolume);
    Show(SensitivitySlider, PrefKeys::CameraSensitivity);
    Show(RenderScaleSlider, PrefKeys::RenderScale);
    ShowFlag(InvertYLabel, PrefKeys::InvertY);
    ShowFlag(ShadowsLabel, PrefKeys::Shadows);
    ShowFlag(FullscreenLabel, PrefKeys::Fullscreen);
}

void SettingsPanel::SetMusic(float percent) { Settings::Set(PrefKeys::MusicVolume, Percent(percent)); }
void SettingsPanel::SetEffects(float percent) { Settings::Set(PrefKeys::EffectsVolume, Percent(percent)); }
void SettingsPanel::SetVoice(float percent) { Settings::Set(PrefKeys::VoiceVolume, Percent(percent)); }
void SettingsPanel::SetUI(float percent) { Settings::Set(PrefKeys::UIVolume, Percent(percent)); }
void SettingsPanel::SetSensitivity(float percent) { Settings::Set(PrefKeys::CameraSensitivity, Percent(percent)); }
void SettingsPanel::SetRenderScale(float percent) { Settings::Set(PrefKeys::RenderScale, Percent(percent)); }
void SettingsPanel::ToggleInvertY() { Toggle(InvertYLabel, PrefKeys::InvertY); }
void SettingsPanel::ToggleShadows() { Toggle(ShadowsLabel, PrefKeys::Shadows); }
void SettingsPanel::ToggleFullscreen() { Toggle(FullscreenLabel, PrefKeys::Fullscreen); }

// Shows one page and hides the rest: with three pages, page 1 leaves only the middle one active.
// An index that matches no page, such as -1, hides them all.
void SettingsPanel::ShowControls(int page) {
    for (size_t i = 0; i < ControlPages.size(); ++i)
        if (ControlPages[i]) ControlPages[i]->SetActive(int(i) == page);
}

// Deactivates the whole object, so activating it again goes through OnEnable and refreshes the
// controls.
void SettingsPanel::Close() { gameObject()->SetActive(false); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "SettingsPanel", [](engine::TypeRegistry& r) {
    r.Component<SettingsPanel>("SettingsPanel")
        .Field("MusicSlider", &SettingsPanel::MusicSlider)
        .Field("EffectsSlider", &SettingsPanel::EffectsSlider)
        .Field("VoiceSlider", &SettingsPanel::VoiceSlider)
        .Field("UISlider", &SettingsPanel::UISlider)
        .Field("SensitivitySlider", &SettingsPanel::SensitivitySlider)
        .Field("RenderScaleSlider", &SettingsPanel::RenderScaleSlider)
        .Field("InvertYLabel", &SettingsPanel::InvertYLabel)
        .Field("ShadowsLabel", &SettingsPanel::ShadowsLabel)
        .Field("FullscreenLabel", &SettingsPanel::FullscreenLabel)
        .Field("ControlPages", &SettingsPanel::ControlPages)
        .Method("SetMusic", &SettingsPanel::SetMusic)
        .Method("SetEffects", &SettingsPanel::SetEffects)
        .Method("SetVoice", &SettingsPanel::SetVoice)
        .Method("SetUI", &SettingsPanel::SetUI)
        .Method("SetSensitivity", &SettingsPanel::SetSensitivity)
        .Method("SetRenderScale", &SettingsPanel::SetRenderScale)
        .Method("ToggleInvertY", &SettingsPanel::ToggleInvertY)
        .Method("ToggleShadows", &SettingsPanel::ToggleShadows)
        .Method("ToggleFullscreen", &SettingsPanel::ToggleFullscreen)
        .Method("ShowControls", &SettingsPanel::ShowControls)
        .Method("Close", &SettingsPanel::Close);
});
}  // namespace

}  // namespace game
