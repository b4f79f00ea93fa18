// The executable's autoplay bot: the hero driven through the input kit alone, a scripted walk,
// the first levels played from the level selection to their complete panels, the rooftop's clock
// running out, and a level the bot cannot play.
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

TEST(Autoplay, PlaysTheTutorialStepByStepToItsCompletePanel) {
    RunResult run;
    auto objects = RunLevel("level0", "--set-pref Activity=0 --autoplay --autoplay-levels 1 --seconds 60", run);
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(objects.count("Panels/Complete")) << "no complete panel in the dump";

    EXPECT_TRUE(objects["Panels/Complete"]["active"].as<bool>()) << run.out;
    EXPECT_FALSE(objects["Panels/Failed"]["active"].as<bool>());
    EXPECT_EQ(Fields(objects["Panels/Complete/Card/Reward"], "Text")["text"].as<std::string>(), "X150");
    EXPECT_EQ(Fields(objects["HUD/Indicators/Objective/Count"], "Text")["text"].as<std::string>(), "3 / 3")
        << "the spot, the ledge and the beacon each counted once";
    EXPECT_EQ(Count(run.out, "[info] Autoplay: tap 'Mission0/Beacon' from"), 1u) << run.out;
    EXPECT_NE(run.out.find("[info] Autoplay: 'Mission0' complete\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[info] Autoplay: press 'Panels/Complete/Card/Collect0'\n"), std::string::npos) << run.out;
    EXPECT_EQ(Fields(objects["HUD/Indicators/Cash/Text"], "Text")["text"].as<std::string>(), "$150") << "credited once";
    EXPECT_FALSE(objects["Panels/Complete/Card/Collect0"]["active"].as<bool>()) << "the credit button hides itself";
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
}

// A first run: only level 0 is open. The bot picks it, completes it, collects, goes on to the
// rooftop (unlocked by the first completion), flies onto the roof and collects again.
TEST(Autoplay, PlaysTheFirstTwoLevelsFromTheLevelSelectionAndCreditsTheirRewards) {
    const std::string dir = TempDir("levels01");
    RunResult run = Quorvalin("--headless --content " + kShipped + " --scene LevelSelect --autoplay --autoplay-levels 2 --seconds 150 --seed 5 --data-dir " +
                              dir + " --dump " + dir + "/dump.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    const size_t pick = run.out.find("[info] Autoplay: press 'Canvas/Levels/Level0'\n");
    const size_t first = run.out.find("[info] startinggggggg0\n");
    const size_t second = run.out.find("[info] startinggggggg1\n");
    ASSERT_NE(pick, std::string::npos) << run.out;
    ASSERT_NE(first, std::string::npos) << run.out;
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_LT(pick, first);
    EXPECT_LT(first, second) << "the complete panel's next button led to level 1";
    EXPECT_NE(run.out.find("[info] Autoplay: take off towards 'Mission1/Goal'"), std::string::npos) << "the roof needs flight\n" << run.out;
    EXPECT_NE(run.out.find("[info] Autoplay: played 2 levels\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;

    auto objects = SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
    EXPECT_TRUE(objects["Panels/Complete"]["active"].as<bool>());
    EXPECT_EQ(Fields(objects["Panels/Complete/Card/Reward"], "Text")["text"].as<std::string>(), "X200");
    EXPECT_EQ(Fields(objects["Panels/Complete/Card/Wallet"], "Text")["text"].as<std::string>(), "$350");
    const Vec hero = Position(objects["Player"]);
    EXPECT_GT(hero.y, 12.0f) << "standing on the office roof";

    EXPECT_EQ(StoredPref(dir, "Cash"), 150 + 200) << "both credit buttons added their level's reward";
    EXPECT_EQ(StoredPref(dir, "UnlockLevel"), 2) << "each completion of the furthest level opened the next";
    EXPECT_EQ(StoredPref(dir, "Activity"), 1);

    // The next visit to the level selection shows the opened levels.
    RunResult again = Quorvalin("--headless --content " + kShipped + " --scene LevelSelect --frames 5 --data-dir " + dir +
                                " --dump " + dir + "/select.yaml");
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_NE(again.out.find("[info] Unlocked Level : 2\n"), std::string::npos) << again.out;
    auto select = SceneObjects(YAML::LoadFile(dir + "/select.yaml"), "LevelSelect");
    EXPECT_FALSE(select["Canvas/Levels/Level1/Lock"]["active"].as<bool>());
    EXPECT_FALSE(select["Canvas/Levels/Level2/Lock"]["active"].as<bool>());
    EXPECT_TRUE(select["Canvas/Levels/Level3/Lock"]["active"].as<bool>());
}

// Nobody flies: the rooftop's clock runs out, the failed panel opens, and retry plays it again.
TEST(RooftopLevel, FailsWhenTheClockRunsOutAndRetryReloadsIt) {
    const std::string dir = TempDir("rooftop-fail");
    RunResult run = Quorvalin("--headless --content " + kShipped + " --scene LevelSelect --set-pref UnlockLevel=1 --input " + kInput +
                              "/rooftop_countdown.txt --seconds 56 --seed 5 --data-dir " + dir + " --dump " + dir + "/dump.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(Count(run.out, "[info] startinggggggg1\n"), 2u) << "played, then retried\n" << run.out;
    const size_t out = run.out.find("[info] Time has run out!\n");
    ASSERT_NE(out, std::string::npos) << run.out;
    EXPECT_LT(out, run.out.rfind("[info] startinggggggg1\n")) << "the retry came after the failure";
    EXPECT_EQ(StoredPref(dir, "UnlockLevel"), 1) << "a failure unlocks nothing";
    EXPECT_EQ(StoredPref(dir, "Cash"), 0);
    auto objects = SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
    EXPECT_FALSE(objects["Panels/Failed"]["active"].as<bool>()) << "the reloaded level starts without the panel";
    EXPECT_FALSE(objects["Panels/Complete"]["active"].as<bool>());
}

// A mission with nothing to reach and nothing running (tests/scenarios/content/scenes/BotIdle.yaml).
TEST(Autoplay, GivesUpOnAMissionWhereNothingCanChangeWithOneLineAndAFailingExit) {
    const std::string dir = TempDir("idle");
    RunResult run = Quorvalin("--headless --content " + std::string(QV_TEST_DIR) + "/content --scene BotIdle --autoplay --seconds 30 --seed 5 --data-dir " + dir);
    EXPECT_NE(run.code, 0) << run.out;
    EXPECT_EQ(Count(run.out, "[error]"), 1u) << run.out;
    EXPECT_NE(run.out.find("[error] Autoplay: giving up: mission 'Idle' shows no target"), std::string::npos) << run.out;
}

// Level 3, the rescue: the bot reads Oren's talk, flies to both roofs, picks each person up with
// the action button, sets them down by the fountain and reads the closing talk to the panel.
TEST(Autoplay, RescuesBothPeopleOfLevel3ReadingEveryDialogueLine) {
    RunResult run;
    auto objects = RunLevel("level3", "--set-pref Activity=3 --autoplay --autoplay-levels 1 --seconds 240", run);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[warning]"), std::string::npos) << run.out;
    const size_t intro = run.out.find("[info] Autoplay: watching the cut-scene 'Mission3/Intro'\n");
    ASSERT_NE(intro, std::string::npos) << run.out;
    EXPECT_LT(intro, run.out.find("press 'HUD/Dialogue/Continue'")) << "the intro, then Oren's talk";
    EXPECT_EQ(Count(run.out, "[info] Autoplay: press 'HUD/Dialogue/Continue'\n"), 5u) << "three lines, then two\n" << run.out;
    EXPECT_EQ(Count(run.out, "[info] Autoplay: press 'HUD/Controls/Action'\n"), 2u) << run.out;
    const size_t second = run.out.find("take off towards 'Mission3/SlotB/Pickup'");
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_LT(run.out.find("land towards 'Mission3/DropA'"), second) << "one person at a time\n" << run.out;
    EXPECT_NE(run.out.find("[info] Autoplay: 'Mission3' complete\n"), std::string::npos) << run.out;
    EXPECT_EQ(Fields(objects["HUD/Indicators/Objective/Count"], "Text")["text"].as<std::string>(), "2 / 2");
    // Set down on their drop-off spots, out of the hero's arms (scene roots once detached).
    for (auto [person, drop] : {std::pair{"Elise", "Mission3/DropA"}, std::pair{"Tomas", "Mission3/DropB"}}) {
        ASSERT_TRUE(objects.count(person)) << person;
        const Vec p = Position(objects[person]), d = Position(objects[drop]);
        EXPECT_LT(std::hypot(p.x - d.x, p.z - d.z), 0.01f) << person;
        EXPECT_FALSE(Fields(objects[person], "RescueAI")["isRescued"]) << person;
    }
    EXPECT_TRUE(objects["Panels/Complete"]["active"].as<bool>());
}

}  // namespace
