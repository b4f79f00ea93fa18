// The executable's autoplay bot: the hero driven through the input kit alone, a scripted walk,
// a whole first level played to its complete panel, and a level the bot cannot play.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <yaml-cpp/yaml.h>

namespace {

using namespace scenario;

const std::string kShipped = std::string(QV_SOURCE_DIR) + "/content";
const std::string kInput = std::string(QV_TEST_DIR) + "/input";


struct Vec {
    float x, y, z;
};
Vec Position(const YAML::Node& object) {
    auto p = object["position"];
    return {p[0].as<float>(), p[1].as<float>(), p[2].as<float>()};
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Runs level 0 straight from the gameplay scene and returns the dump's gameplay objects.
std::map<std::string, YAML::Node> RunLevel(const std::string& name, const std::string& args, RunResult& run) {
    const std::string dir = TempDir(name);
    run = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --seed 5 --data-dir " + dir + " --dump " + dir +
                    "/dump.yaml " + args);
    if (run.code != 0 || !std::filesystem::exists(dir + "/dump.yaml")) return {};
    return SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
}

// The hero stands on level 0's start spot (0, 0.15, -10) and the camera looks along +z.
TEST(HeroInGameplay, HoldingTheStickForwardWalksTheHeroAcrossThePlazaAndTheCameraFollows) {
    RunResult still, walked;
    auto before = RunLevel("still", "--set-pref Activity=0 --frames 300", still);
    auto after = RunLevel("walk", "--set-pref Activity=0 --frames 300 --input " + kInput + "/walk_forward.txt", walked);
    ASSERT_EQ(still.code, 0) << still.out;
    ASSERT_EQ(walked.code, 0) << walked.out;
    ASSERT_TRUE(after.count("Player") && after.count("Main Camera")) << "no hero or camera in the dump";

    const Vec rest = Position(before["Player"]);
    EXPECT_NEAR(rest.x, 0, 0.05);
    EXPECT_NEAR(rest.z, -10, 0.05) << "without input the hero stays on its start spot";
    EXPECT_NEAR(rest.y, 0.15, 0.05) << "standing on the pavement, not sunk into it";

    const Vec hero = Position(after["Player"]);
    EXPECT_GT(hero.z, -10 + 1.5) << "two seconds of walking forward";
    EXPECT_NEAR(hero.x, 0, 0.3) << "straight ahead, along the camera's heading";
    EXPECT_NEAR(hero.y, 0.15, 0.1);

    const Vec cam = Position(after["Main Camera"]), camRest = Position(before["Main Camera"]);
    EXPECT_NEAR(cam.z - camRest.z, hero.z - rest.z, 0.5) << "the orbit camera kept its distance behind the hero";
    EXPECT_EQ(walked.out.find("[error]"), std::string::npos) << walked.out;
}

TEST(Autoplay, PlaysTheFirstLevelToItsCompletePanel) {
    RunResult run;
    auto objects = RunLevel("level0", "--set-pref Activity=0 --autoplay --seconds 40", run);
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(objects.count("Panels/Complete")) << "no complete panel in the dump";

    EXPECT_TRUE(objects["Panels/Complete"]["active"].as<bool>()) << run.out;
    EXPECT_FALSE(objects["Panels/Failed"]["active"].as<bool>());
    EXPECT_EQ(Fields(objects["Panels/Complete/Card/Reward"], "Text")["text"].as<std::string>(), "X150");
    EXPECT_EQ(Fields(objects["HUD/Indicators/Objective/Count"], "Text")["text"].as<std::string>(), "3 / 3");
    EXPECT_EQ(Count(run.out, "[info] Autoplay: tap 'Mission0/Beacons/Beacon"), 3u) << "one tap a beacon\n" << run.out;
    EXPECT_NE(run.out.find("[info] Autoplay: 'Mission0' complete\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;

    // The far beacon is 19 m from the start; taps reach 8 m, so the hero walked there.
    const Vec hero = Position(objects["Player"]);
    EXPECT_GT(std::hypot(hero.x - 0, hero.z + 10), 5.0f) << "the hero left its start spot";
}

// Level 2 holds the park: nothing to walk to or tap.
TEST(Autoplay, GivesUpOnAMissionWithoutATargetWithOneLineAndAFailingExit) {
    RunResult run;
    const std::string dir = TempDir("level2");
    run = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --set-pref Activity=2 --autoplay --seconds 60 --seed 5 --data-dir " +
                    dir + " --dump " + dir + "/dump.yaml");
    EXPECT_NE(run.code, 0) << run.out;
    EXPECT_EQ(Count(run.out, "[error]"), 1u) << run.out;
    EXPECT_NE(run.out.find("[error] Autoplay: giving up: mission 'Mission2' shows no target"), std::string::npos) << run.out;
    // It stopped long before the 20 s hold would have completed the mission.
    auto objects = SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
    EXPECT_FALSE(objects["Panels/Complete"]["active"].as<bool>());
}

}  // namespace
