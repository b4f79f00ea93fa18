// A person's way through the shipped front end, played by the executable from a scripted input
// file: splash, main menu, level selection, the first mission won by tapping its beacons.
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

const std::string kShipped = std::string(QV_SOURCE_DIR) + "/content";
const std::string kInput = std::string(QV_TEST_DIR) + "/input";


std::vector<std::string> SceneNames(const YAML::Node& dump) {
    std::vector<std::string> names;
    for (auto s : dump["scenes"]) names.push_back(s["name"].as<std::string>());
    return names;
}

// The run: taps at the screen positions of the menu's PLAY button, the first level's card and
// the three beacons of level 0 (tests/scenarios/input/front_end_run.txt), 22 seconds in all.
class FrontEndRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = TempDir("run");
        run_ = Quorvalin("--headless --content " + kShipped + " --frames 1320 --seed 3 --input " + kInput +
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

TEST_F(FrontEndRun, TappingTheThreeBeaconsWinsTheMissionAndShowsItsReward) {
    ASSERT_EQ(run_.code, 0) << run_.out;
    auto objects = SceneObjects(dump_, "Gameplay");
    ASSERT_TRUE(objects.count("Panels/Complete")) << "no complete panel in the dump";

    EXPECT_TRUE(objects["Panels/Complete"]["active"].as<bool>()) << "the complete panel is open";
    EXPECT_FALSE(objects["Panels/Failed"]["active"].as<bool>());
    EXPECT_EQ(Fields(objects["Panels/Complete/Card/Reward"], "Text")["text"].as<std::string>(), "X150");
    EXPECT_EQ(Fields(objects["HUD/Indicators/Objective/Count"], "Text")["text"].as<std::string>(), "3 / 3");
    for (const char* beacon : {"Mission0/Beacons/Beacon0", "Mission0/Beacons/Beacon1", "Mission0/Beacons/Beacon2"})
        EXPECT_FALSE(objects[beacon]["active"].as<bool>()) << beacon << " was tapped and went out";
    EXPECT_TRUE(objects["Panels/Complete/Card/Star3"]["active"].as<bool>()) << "all three stars came up";
}

TEST_F(FrontEndRun, TheWinOpensTheNextLevelForTheNextVisitToTheMenus) {
    ASSERT_EQ(run_.code, 0) << run_.out;
    // A second run in the same data directory straight into the level selection.
    RunResult again = Quorvalin("--headless --content " + kShipped + " --scene LevelSelect --frames 5 --data-dir " + dir_ +
                                " --dump " + dir_ + "/select.yaml");
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_TRUE(again.out.find("[info] Unlocked Level : 1\n") != std::string::npos) << again.out;
    auto objects = SceneObjects(YAML::LoadFile(dir_ + "/select.yaml"), "LevelSelect");
    EXPECT_FALSE(objects["Canvas/Levels/Level1/Lock"]["active"].as<bool>());
    EXPECT_TRUE(objects["Canvas/Levels/Level2/Lock"]["active"].as<bool>());
}

}  // namespace
