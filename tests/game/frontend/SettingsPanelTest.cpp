// The settings panel: each control stores its setting at once, the panel shows what is stored,
// and a damaged stored value reads as its default.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/Settings.h"
#include "game/frontend/SettingsPanel.h"
#include "tests/game/presentation/GameSceneFixture.h"

using namespace engine;
using namespace game;
using game::testing::GameSceneTest;

namespace {

// The panel starts inactive so that a test can store values before it opens. The sliders call the
// panel's methods through onValueChanged, and only the first control page starts out shown.
const char* kPanel = R"(objects:
  - name: Settings
    active: false
    components:
      - type: SettingsPanel
        MusicSlider: Settings/Music:Slider
        SensitivitySlider: Settings/Look:Slider
        ShadowsLabel: Settings/Shadows:Text
        ControlPages: [Settings/Keys, Settings/Pad, Settings/Touch]
    children:
      - name: Music
        components:
          - {type: Slider, minValue: 0, maxValue: 100, wholeNumbers: true, onValueChanged: [Settings:SettingsPanel.SetMusic()]}
      - name: Look
        components:
          - {type: Slider, minValue: 10, maxValue: 300, wholeNumbers: true, onValueChanged: [Settings:SettingsPanel.SetSensitivity()]}
      - name: Shadows
        components: [{type: Text, text: ""}]
      - name: Keys
      - name: Pad
        active: false
      - name: Touch
        active: false
)";

class SettingsPanelTest : public GameSceneTest {
protected:
    // Activating the object is what makes the panel read the settings, so anything a test wants
    // shown must be in Prefs before this call.
    SettingsPanel* Open() {
        Load(kPanel, "MainMenu");
        Obj("Settings")->SetActive(true);
        return Get<SettingsPanel>("Settings");
    }
};

}  // namespace

TEST_F(SettingsPanelTest, OpeningShowsTheStoredSettings) {
    Prefs::SetInt("MusicVolume", 35);
    Prefs::SetInt("Shadows", 0);
    Open();
    EXPECT_FLOAT_EQ(Get<ui::Slider>("Settings/Music")->value, 35);
    EXPECT_FLOAT_EQ(Get<ui::Slider>("Settings/Look")->value, 100) << "absent: the default";
    EXPECT_EQ(Get<ui::Text>("Settings/Shadows")->text, "OFF");
}

TEST_F(SettingsPanelTest, EachControlStoresItsSettingAtOnce) {
    SettingsPanel* panel = Open();
    // SetValue takes the whole route: the slider raises onValueChanged, the scene's entry calls
    // SetMusic, and that stores the number. No frame is run in between.
    Get<ui::Slider>("Settings/Music")->SetValue(60);
    EXPECT_EQ(Prefs::GetInt("MusicVolume"), 60);
    Get<ui::Slider>("Settings/Look")->SetValue(250);
    EXPECT_EQ(Prefs::GetInt("CameraSensitivity"), 250);
    // Nothing is stored yet and shadows default to on, so the first toggle stores 0 and the second
    // 1. InvertY and Fullscreen start from off, so one toggle gives 1.
    panel->ToggleShadows();
    EXPECT_EQ(Prefs::GetInt("Shadows"), 0);
    EXPECT_EQ(Get<ui::Text>("Settings/Shadows")->text, "OFF");
    panel->ToggleShadows();
    EXPECT_EQ(Prefs::GetInt("Shadows"), 1);
    panel->ToggleInvertY();
    EXPECT_EQ(Prefs::GetInt("InvertY"), 1);
    panel->ToggleFullscreen();
    EXPECT_EQ(Prefs::GetInt("Fullscreen"), 1);
    // The index counts from zero in the order of ControlPages, so 1 is Pad; the page shown before
    // must be hidden.
    panel->ShowControls(1);
    EXPECT_FALSE(Shown("Settings/Keys"));
    EXPECT_TRUE(Shown("Settings/Pad"));
}

TEST_F(SettingsPanelTest, ADamagedStoredValueReadsAsItsDefaultWithOneWarning) {
    struct Case {
        const char* key;
        int stored, read;
    };
    // The first four rows are outside their setting's range and read as that setting's own
    // default, for example -1 for Shadows as 1. The last row is the upper limit of the
    // sensitivity, 300, which is still valid and must come back unchanged without a warning.
    for (Case c : {Case{"MusicVolume", 250, 100}, Case{"CameraSensitivity", 0, 100}, Case{"InvertY", 7, 0},
                   Case{"Shadows", -1, 1}, Case{"CameraSensitivity", 300, 300}}) {
        Prefs::SetInt(c.key, c.stored);
        LogCapture log;
        EXPECT_EQ(Settings::Get(c.key), c.read) << c.key << " " << c.stored;
        // The second read must give the same value without adding to the log, so a setting read in
        // every frame does not flood it.
        EXPECT_EQ(Settings::Get(c.key), c.read) << c.key << " " << c.stored;
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), c.stored == c.read ? 0u : 1u) << c.key << " " << c.stored;
    }
}
