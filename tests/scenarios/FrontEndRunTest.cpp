// A person's way through the shipped front end, played by the executable from a scripted input
// file: splash, main menu, level selection, the first mission with its hint, its objectives and
// the path guide's line to the first step.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <yaml-cpp/yaml.h>

namespace {

using namespace scenario;



std::vector<std::string> SceneNames(const YAML::Node& dump) {
    std::vector<std::string> names;
    for (auto s : dump["scenes"]) names.push_back(s["name"].as<std::string>());
    return names;
}

// The run: taps at the screen positions of the menu's PLAY button and the first level's card
// (tests/scenarios/input/front_end_run.txt), then a few seconds of the level, 18 seconds in all.
class FrontEndRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = TempDir("run");
        run_ = Quorvalin("--headless --content " + kShipped + " --frames 1080 --seed 3 --input " + kInput +
                         "/front_end_run.txt --data-dir " + dir_ + " --dump " + dir_ + "/dump.yaml");
        if (run_.code == 0) dump_ = YAML::LoadFile(dir_ + "/dump.yaml");
    }
    bool Logged(const std::string& line) const { return run_.out.find(line + "\n") != std::string::npos; }

    static inline std::string dir_;
    static inline RunResult run_;
    static inline YAML::Node dump_;
};

TEST_F(FrontEndRun, GoesFromTheSplashThroughTheMenusIntoTheFirstLevel) {
    ASSERT_EQ(run_.code, 0) << run_.out;
    EXPECT_TRUE(Logged("[info] MainMenu")) << run_.out;
    EXPECT_TRUE(Logged("[info] Unlocked Level : 0")) << run_.out;
    EXPECT_TRUE(Logged("[info] startinggggggg0")) << run_.out;
    EXPECT_EQ(run_.out.find("[error]"), std::string::npos) << run_.out;

    auto scenes = SceneNames(dump_);
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "Gameplay"), scenes.end());
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "City"), scenes.end()) << "the environment came in additively";
    EXPECT_EQ(std::find(scenes.begin(), scenes.end(), "LevelSelect"), scenes.end());
}

// Level 0 starts at its first step: the spot, with the path guide's line from the hero to it.
TEST_F(FrontEndRun, TheFirstLevelOpensWithItsHintItsObjectivesAndThePathToTheFirstStep) {
    ASSERT_EQ(run_.code, 0) << run_.out;
    auto objects = SceneObjects(dump_, "Gameplay");
    ASSERT_TRUE(objects.count("PathLine")) << "the path guide drew no line";

    EXPECT_EQ(Fields(objects["HUD/Indicators/HintPanel/Text"], "Text")["text"].as<std::string>().rfind("Walk to the glowing spot", 0), 0u);
    EXPECT_EQ(Fields(objects["HUD/Indicators/Objective/Count"], "Text")["text"].as<std::string>(), "0 / 3");
    EXPECT_TRUE(objects["Mission0/Spot"]["active"].as<bool>());
    EXPECT_FALSE(objects["Mission0/Ledge"]["active"].as<bool>()) << "one step at a time";
    EXPECT_FALSE(objects["Panels/Complete"]["active"].as<bool>());

    YAML::Node points = Fields(objects["PathLine"], "LineRenderer")["positions"];
    ASSERT_GE(points.size(), 2u);
    EXPECT_NEAR(points[0][0].as<float>(), 0, 0.5) << "from the hero's start spot";
    EXPECT_NEAR(points[0][2].as<float>(), -10, 0.5);
    EXPECT_NEAR(points[points.size() - 1][0].as<float>(), 8, 0.5) << "to the spot";
    EXPECT_NEAR(points[points.size() - 1][2].as<float>(), 0, 0.5);
    EXPECT_NEAR(points[0][1].as<float>(), 0.15 + 0.12, 0.1) << "just above the pavement";
}

// The same way with a pad's buttons only (tests/scenarios/input/pad_front_end.txt): the d-pad
// selects, A presses, through the menus, the pause panel's skip and the complete panel.
TEST(PadFrontEndRun, ThePadAloneGoesFromTheSplashThroughALevelAndItsCompletePanelToTheNext) {
    const std::string dir = TempDir("pad");
    RunResult run = Quorvalin("--headless --content " + kShipped + " --frames 1620 --seed 3 --input " + kInput +
                              "/pad_front_end.txt --data-dir " + dir);
    ASSERT_EQ(run.code, 0) << run.out;
    const size_t first = run.out.find("[info] startinggggggg0\n"), second = run.out.find("[info] startinggggggg1\n");
    ASSERT_NE(first, std::string::npos) << "PLAY and the level card were pressed\n" << run.out;
    ASSERT_NE(second, std::string::npos) << "skip, then NEXT were pressed\n" << run.out;
    EXPECT_LT(first, second);
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;

    EXPECT_EQ(StoredPref(dir, "Cash"), 150) << "COLLECT was pressed once";
}

}  // namespace
