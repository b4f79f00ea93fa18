// The settings panel in the shipped menu: what the player sets is stored at once, and the next
// start shows and applies it.
#include <gtest/gtest.h>

#include <string>

#include <yaml-cpp/yaml.h>

#include "ScenarioRun.h"

using namespace scenario;

namespace {
}  // namespace

TEST(SettingsRun, TheMenusSettingsAreStoredAtOnceAndShownAtTheNextStart) {
    const std::string dir = TempDir("settings");
    RunResult run = Quorvalin("--headless --content " + kShipped + " --scene MainMenu --seconds 3 --input " + kInput +
                              "/menu_settings.txt --data-dir " + dir + " --dump " + dir + "/dump.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    const int music = StoredPref(dir, "MusicVolume");
    EXPECT_GE(music, 20);
    EXPECT_LE(music, 30);
    EXPECT_EQ(StoredPref(dir, "Shadows"), 0);
    auto menu = SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "MainMenu");
    EXPECT_FALSE(menu["Canvas/Settings"]["active"].as<bool>()) << "Escape closed the panel";

    // The next start: the panel opened again shows the stored values.
    RunResult again = Quorvalin("--headless --content " + kShipped + " --scene MainMenu --seconds 2 --input " + kInput +
                                "/menu_play_settings.txt --data-dir " + dir + " --dump " + dir + "/again.yaml");
    ASSERT_EQ(again.code, 0) << again.out;
    auto reopened = SceneObjects(YAML::LoadFile(dir + "/again.yaml"), "MainMenu");
    EXPECT_TRUE(reopened["Canvas/Settings"]["active"].as<bool>());
    EXPECT_EQ(Fields(reopened["Canvas/Settings/Card/Music/Slider"], "Slider")["value"].as<float>(), float(music));
    EXPECT_EQ(Fields(reopened["Canvas/Settings/Card/Shadows/Button/Label"], "Text")["text"].as<std::string>(), "OFF");
    EXPECT_EQ(again.out.find("[warning]"), std::string::npos) << again.out;
}
