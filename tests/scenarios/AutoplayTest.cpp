// The executable's autoplay bot: the hero driven through the input kit alone, a scripted walk,
// the first levels played from the level selection to their complete panels, the rooftop's clock
// running out, and a level the bot cannot play.
#include <gtest/gtest.h>

#include <tuple>

#include "ScenarioRun.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include <yaml-cpp/yaml.h>

namespace {

using namespace scenario;



struct Vec {
    float x, y, z;
};
Vec Position(const YAML::Node& object) {
    auto p = object["position"];
    return {p[0].as<float>(), p[1].as<float>(), p[2].as<float>()};
}
Vec Forward(const YAML::Node& object) {
    auto f = object["forward"];
    return {f[0].as<float>(), f[1].as<float>(), f[2].as<float>()};
}

// Runs level 0 straight from the gameplay scene and returns the dump's gameplay objects.
std::map<std::string, YAML::Node> RunLevel(const std::string& name, const std::string& args, RunResult& run) {
    const std::string dir = TempDir(name);
    run = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --seed 5 --data-dir " + dir + " --dump " + dir +
                    "/dump.yaml " + args);
    // An empty map stands for a failed run or an absent dump. Callers assert on run.code first, so
    // the program's own output explains the failure rather than a missing key.
    if (run.code != 0 || !std::filesystem::exists(dir + "/dump.yaml")) return {};
    return SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
}

// The hero stands on level 0's start spot (0, 0.15, -10) and the camera looks along +z.
TEST(HeroInGameplay, HoldingTheStickForwardWalksTheHeroAcrossThePlazaAndTheCameraFollows) {
    RunResult still, walked;
    // The baseline: the same level, seed and 300 frames as the walk, without the input script. Any
    // difference between the two dumps therefore comes from the stick.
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
    // Only a lower bound: the hero has to get past z = -8.5 from its start at -10, so tuning the
    // walking speed upwards does not break the test.
    EXPECT_GT(hero.z, -10 + 1.5) << "two seconds of walking forward";
    EXPECT_NEAR(hero.x, 0, 0.3) << "straight ahead, along the camera's heading";
    EXPECT_NEAR(hero.y, 0.15, 0.1);

    const Vec cam = Position(after["Main Camera"]), camRest = Position(before["Main Camera"]);
    // Compares distances travelled, not positions. If the hero goes from z = -10 to -6, it moved
    // 4, and the camera has to have moved between 3.5 and 4.5.
    EXPECT_NEAR(cam.z - camRest.z, hero.z - rest.z, 0.5) << "the orbit camera kept its distance behind the hero";
    EXPECT_EQ(walked.out.find("[error]"), std::string::npos) << walked.out;
}

// Standing with the camera behind him the hero's head turns to the aim point ahead of the camera
// (the solver at full weight); walking, it looks ahead with the body (weight 0).
TEST(HeroInGameplay, StandingTheHeroLooksTowardTheCamerasAimPointAndWalkingHeDoesNot) {
    RunResult still, walking;
    auto stood = RunLevel("look-still", "--set-pref Activity=0 --frames 300", still);
    auto walked = RunLevel("look-walk", "--set-pref Activity=0 --frames 210 --input " + kInput + "/walk_forward.txt", walking);
    ASSERT_EQ(still.code, 0) << still.out;
    ASSERT_EQ(walking.code, 0) << walking.out;
    const YAML::Node look = Fields(stood["Player"], "LookAtIK");
    ASSERT_TRUE(look.IsMap()) << "the hero carries a look-at solver";
    EXPECT_EQ(look["target"].as<std::string>(), "Main Camera/AimPoint") << "the game manager's lookAtPos, not the camera";
    EXPECT_FLOAT_EQ(look["weight"].as<float>(), 1.0f);
    EXPECT_FLOAT_EQ(Fields(walked["Player"], "LookAtIK")["weight"].as<float>(), 0.0f) << "1.5 s into the walk";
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

    // The passers-by beyond the spot faced east, away from the plaza, until the hero stepped in
    // from the south-west; then both turned his way, alike, and stayed so.
    for (const char* who : {"Mission0/Onlookers/Mira", "Mission0/Onlookers/Teo"}) {
        ASSERT_TRUE(objects.count(who)) << who;
        const Vec f = Forward(objects[who]);
        EXPECT_LT(f.x, -0.3f) << who << " turned toward the hero's side of the spot";
        EXPECT_LT(f.z, 0.0f) << who;
        EXPECT_NEAR(f.y, 0.0f, 1e-3f) << who << " turned about the vertical only";
    }
}

// The practice dummy beside the tutorial's start: one dash sets it burning where it stood, the
// slowed combo it offers is withdrawn 4 s later, and the dummy is gone once it has burnt out.
TEST(TutorialLevel, ADashBesideThePracticeDummyBurnsItAndItIsGoneOnceBurntOut) {
    RunResult hit, calm, later;  // the dash at 4 s
    auto burning = RunLevel("dummy-hit", "--set-pref Activity=0 --frames 360 --input " + kInput + "/tutorial_dash.txt", hit);
    auto settled = RunLevel("dummy-calm", "--set-pref Activity=0 --frames 600 --input " + kInput + "/tutorial_dash.txt", calm);
    auto gone = RunLevel("dummy-gone", "--set-pref Activity=0 --frames 1380 --input " + kInput + "/tutorial_dash.txt", later);
    ASSERT_EQ(hit.code, 0) << hit.out;
    ASSERT_EQ(calm.code, 0) << calm.out;
    ASSERT_EQ(later.code, 0) << later.out;
    const YAML::Node dummy = Fields(burning["Mission0/Dummy"], "TutorialHealthScript");
    ASSERT_TRUE(dummy.IsMap()) << "the dummy is in the tutorial";
    EXPECT_TRUE(dummy["isDestroyed"].as<bool>());
    EXPECT_FLOAT_EQ(dummy["totalHealth"].as<float>(), 0.0f) << "one hit of 10";
    EXPECT_EQ(Count(hit.out, "[info] Dummy took Damage\n"), 1u) << hit.out;
    ASSERT_TRUE(burning.count("Fire(Clone)")) << "the fire template was spawned";
    const Vec fire = Position(burning["Fire(Clone)"]);
    EXPECT_NEAR(fire.x, -3, 0.05);
    EXPECT_NEAR(fire.z, -10, 0.05);
    EXPECT_TRUE(burning["HUD/Controls/FocusAttack0"]["active"].as<bool>()) << "the dash offered its combo";
    EXPECT_FALSE(settled["HUD/Controls/FocusAttack0"]["active"].as<bool>()) << "the offer on a burnt dummy ended";
    EXPECT_TRUE(settled.count("Mission0/Dummy")) << "still burning at 10 s";
    EXPECT_EQ(gone.count("Mission0/Dummy"), 0u) << "removed once burnt out (15 s, the first 2 of them slowed)";
    EXPECT_EQ(later.out.find("[error]"), std::string::npos) << later.out;
}

// The DASH button's key presses it as the click does.
TEST(TutorialLevel, TheDashKeyDashesAsTheButtonDoes) {
    RunResult run;
    auto objects = RunLevel("dummy-key", "--set-pref Activity=0 --frames 360 --input " + kInput + "/tutorial_dash_key.txt", run);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(Count(run.out, "[info] Dummy took Damage\n"), 1u) << run.out;
    EXPECT_TRUE(objects["HUD/Controls/FocusAttack0"]["active"].as<bool>()) << "the dash offered its combo";
}

// The planters are modelled without colliders; the level gives them theirs as it wakes.
TEST(TutorialLevel, ThePlantersGetMeshCollidersOfTheirOwnShapeAtWaking) {
    RunResult run;
    auto objects = RunLevel("planters", "--set-pref Activity=0 --frames 30", run);
    ASSERT_EQ(run.code, 0) << run.out;
    for (const char* name : {"North", "South"}) {
        const std::string path = std::string("Mission0/Planters/") + name;
        const YAML::Node collider = Fields(objects[path], "MeshCollider");
        ASSERT_TRUE(collider.IsMap()) << path;
        EXPECT_GE(collider["vertices"].size(), 8u) << "a box's corners at least";
        EXPECT_EQ(collider["indices"].size(), 36u) << "a box's twelve triangles";
        EXPECT_EQ(Count(run.out, "[info] Add MeshCollider To Object Named " + std::string(name) + "\n"), 1u) << run.out;
    }
    bool toolLeft = false;
    for (auto c : objects["Mission0/Planters"]["components"]) toolLeft = toolLeft || c["type"].as<std::string>() == "GenerateColliders";
    EXPECT_FALSE(toolLeft) << "the tool removed itself";
}

// The statue on the plaza is a passer-by baked into a static mesh half a second in.
TEST(TutorialLevel, TheStatueIsAPasserByBakedIntoAStaticMeshWhereHeStood) {
    RunResult run;
    auto objects = RunLevel("statue", "--set-pref Activity=0 --frames 120", run);
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(objects.count("SkinMeshToMesh")) << "the baked statue";
    const Vec at = Position(objects["SkinMeshToMesh"]);
    EXPECT_NEAR(at.x, -14, 0.01f);
    EXPECT_NEAR(at.z, -4, 0.01f);
    std::vector<std::string> types;
    for (auto c : objects["SkinMeshToMesh"]["components"]) types.push_back(c["type"].as<std::string>());
    EXPECT_EQ(types, (std::vector<std::string>{"MeshFilter", "MeshRenderer"}));
    EXPECT_FALSE(objects["Mission0/Statue/Figure"]["active"].as<bool>()) << "the living figure is hidden";
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
}

// A still hero: the onlookers never turn, and 20 s after the spot lit up the hint says where it is.
TEST(TutorialLevel, AHeroStillShortOfTheSpotIsToldAgainWhereItIsAndNobodyTurns) {
    RunResult early, late;
    auto before = RunLevel("nudge-early", "--set-pref Activity=0 --frames 1200", early);  // 20 s: the spot has been lit 19.5 s
    auto after = RunLevel("nudge-late", "--set-pref Activity=0 --frames 1380", late);     // 23 s
    ASSERT_EQ(early.code, 0) << early.out;
    ASSERT_EQ(late.code, 0) << late.out;
    const auto hint = [](std::map<std::string, YAML::Node>& o) {
        return Fields(o["HUD/Indicators/HintPanel/Text"], "Text")["text"].as<std::string>("");
    };
    EXPECT_EQ(hint(before).rfind("Walk to the glowing spot", 0), 0u) << hint(before);
    EXPECT_EQ(hint(after), "The glowing spot is ahead on your right, follow the cyan strip");
    const Vec f = Forward(after["Mission0/Onlookers/Mira"]);
    EXPECT_NEAR(f.x, 1.0f, 1e-3f) << "nobody stepped into the onlookers' volume";
    EXPECT_FALSE(Fields(after["Mission0/Dummy"], "TutorialHealthScript")["isDestroyed"].as<bool>(true)) << "nobody dashed";
    EXPECT_EQ(late.out.find("[error]"), std::string::npos) << late.out;
}

// A first run: only level 0 is open. The bot picks it, completes it, collects, goes on to the
// rooftop (unlocked by the first completion), flies onto the roof and collects again.
TEST(Autoplay, PlaysTheFirstTwoLevelsFromTheLevelSelectionAndCreditsTheirRewards) {
    const std::string dir = TempDir("levels01");
    // Starts at the level selection, so RunLevel, which goes straight into Gameplay and stores
    // nothing about unlocking, does not fit here. The new data folder is what makes this a first
    // run.
    RunResult run = Quorvalin("--headless --content " + kShipped + " --scene LevelSelect --autoplay --autoplay-levels 2 --seconds 150 --seed 5 --data-dir " +
                              dir + " --dump " + dir + "/dump.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    // Offsets in the log stand in for time: a line found at a smaller offset was printed earlier.
    const size_t pick = run.out.find("[info] Autoplay: press 'Canvas/Levels/Level0'\n");
    const size_t first = run.out.find("[info] startinggggggg0\n");
    const size_t second = run.out.find("[info] startinggggggg1\n");
    // npos is the largest size_t, so without these assertions a missing start line would still
    // satisfy the "earlier than" comparisons below.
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
    // The panel is the second level's, so the reward is that level's 200 alone, while the wallet
    // holds the sum of both, 150 + 200 = 350.
    EXPECT_EQ(Fields(objects["Panels/Complete/Card/Reward"], "Text")["text"].as<std::string>(), "X200");
    EXPECT_EQ(Fields(objects["Panels/Complete/Card/Wallet"], "Text")["text"].as<std::string>(), "$350");
    const Vec hero = Position(objects["Player"]);
    // CityTest puts the north-west office's roof at 0.15 + 12.3 = 12.45, so 12 leaves a little
    // slack for the hero's resting height and is still far above the pavement.
    EXPECT_GT(hero.y, 12.0f) << "standing on the office roof";

    // Read from the store after the process has ended, so this shows that the values were saved
    // and not merely displayed. StoredPref gives 0 for an absent key and -1 for an unreadable
    // store, and both fail here.
    EXPECT_EQ(StoredPref(dir, "Cash"), 150 + 200) << "both credit buttons added their level's reward";
    // The value went from 0 to 1 with level 0 and from 1 to 2 with level 1. Playing level 1 did
    // not need level 2, which is now open but unplayed.
    EXPECT_EQ(StoredPref(dir, "UnlockLevel"), 2) << "each completion of the furthest level opened the next";
    EXPECT_EQ(StoredPref(dir, "Activity"), 1);

    // The next visit to the level selection shows the opened levels.
    RunResult again = Quorvalin("--headless --content " + kShipped + " --scene LevelSelect --frames 5 --data-dir " + dir +
                                " --dump " + dir + "/select.yaml");
    // This run reuses the folder's path. Another TempDir call with the same name would wipe the
    // store and with it the progress under test.
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_NE(again.out.find("[info] Unlocked Level : 2\n"), std::string::npos) << again.out;
    auto select = SceneObjects(YAML::LoadFile(dir + "/select.yaml"), "LevelSelect");
    // UnlockLevel is the highest open index, so 2 opens levels 1 and 2 and leaves level 3 as the
    // first with its lock showing.
    EXPECT_FALSE(select["Canvas/Levels/Level1/Lock"]["active"].as<bool>());
    EXPECT_FALSE(select["Canvas/Levels/Level2/Lock"]["active"].as<bool>());
    EXPECT_TRUE(select["Canvas/Levels/Level3/Lock"]["active"].as<bool>());
}

// Nobody flies: the rooftop's clock runs out, the failed panel opens, and retry plays it again.
TEST(RooftopLevel, FailsWhenTheClockRunsOutAndRetryReloadsIt) {
    const std::string dir = TempDir("rooftop-fail");
    // The preset UnlockLevel opens the rooftop's card in an otherwise empty store. The 56 seconds
    // have to cover the menu, the whole countdown, the failed panel and the start of the second
    // attempt.
    RunResult run = Quorvalin("--headless --content " + kShipped + " --scene LevelSelect --set-pref UnlockLevel=1 --input " + kInput +
                              "/rooftop_countdown.txt --seconds 56 --seed 5 --data-dir " + dir + " --dump " + dir + "/dump.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(Count(run.out, "[info] startinggggggg1\n"), 2u) << "played, then retried\n" << run.out;
    const size_t out = run.out.find("[info] Time has run out!\n");
    ASSERT_NE(out, std::string::npos) << run.out;
    // rfind picks the last start. Had the retry never happened, it would find the first start,
    // which precedes the timeout, and the comparison would fail.
    EXPECT_LT(out, run.out.rfind("[info] startinggggggg1\n")) << "the retry came after the failure";
    // Still the value --set-pref stored before the run.
    EXPECT_EQ(StoredPref(dir, "UnlockLevel"), 1) << "a failure unlocks nothing";
    // An absent key also reads as 0, so this holds whether or not the game ever wrote the balance.
    // A store that can't be opened gives -1 and fails.
    EXPECT_EQ(StoredPref(dir, "Cash"), 0);
    auto objects = SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
    // The dump shows the second attempt, since the run ends after the reload.
    EXPECT_FALSE(objects["Panels/Failed"]["active"].as<bool>()) << "the reloaded level starts without the panel";
    EXPECT_FALSE(objects["Panels/Complete"]["active"].as<bool>());
}

// The rooftop opens on a shot of the green roof: control and the clock wait for it, and the cut
// back to the hero happens under the cover's dip.
TEST(RooftopLevel, OpensOnAShotOfTheRoofAndCutsBackToTheHeroUnderTheCover) {
    struct Moment {
        const char* name;
        int frames;  // 60 a second
        bool onTheRoof, covered, playing;
    };
    const Moment moments[] = {
        {"roof-held", 127, true, false, false},   // 2.1 s: the swing is over, the scene's opening fade too
        {"roof-dip", 170, true, true, false},     // 2.8 s: the cover has closed over the roof
        {"roof-cut", 184, false, true, true},     // 3.1 s: cut back to the hero while still covered
        {"roof-after", 300, false, false, true},  // 5 s: the cover open again, the clock running
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        RunResult run;
        auto objects = RunLevel(m.name, "--set-pref Activity=1 --frames " + std::to_string(m.frames), run);
        ASSERT_EQ(run.code, 0) << run.out;
        const Vec cam = Position(objects["Main Camera"]), lens = Position(objects["Mission1/GoalShot/Lens"]);
        const float off = std::hypot(cam.x - lens.x, cam.y - lens.y, cam.z - lens.z);
        if (m.onTheRoof)
            EXPECT_LT(off, 0.5f) << "the camera shows the focus shot";
        else
            EXPECT_GT(off, 10.0f) << "the camera is back on the hero";
        const float alpha = Fields(objects["Panels/Cover"], "CanvasGroup")["alpha"].as<float>();
        if (m.covered)
            EXPECT_GT(alpha, 0.95f);
        else
            EXPECT_LT(alpha, 0.05f);
        EXPECT_EQ(Fields(objects["Mission1/Clock"], "Timer")["timerIsRunning"].as<bool>(), m.playing);
        EXPECT_EQ(Fields(objects["Player"], "ControllerInputManager")["CanControl"].as<bool>(), m.playing);
        EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
    }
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
    const size_t second = run.out.find("take off towards 'Mission3/SlotB/Pickup/Target'");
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
    // Oren looks at the hero through the closing talk: his head's look-at faded in and stays.
    auto look = Fields(objects["Mission3/Guide"], "LookAtIK");
    EXPECT_FLOAT_EQ(look["weight"].as<float>(), 1.0f);
    EXPECT_EQ(look["target"].as<std::string>(), "Player/LookTarget");
    // Each foil blanket left on a roof went onto its person's chest and came down with them.
    for (auto [blanket, roof, drop] : {std::tuple{"Elise/Hips/Spine/Chest/HoldA/Blanket", Vec{-46.2f, 12.47f, 42.5f}, "Mission3/DropA"},
                                       std::tuple{"Tomas/Hips/Spine/Chest/HoldB/Blanket", Vec{43.8f, 12.47f, -30.5f}, "Mission3/DropB"}}) {
        ASSERT_TRUE(objects.count(blanket)) << blanket << " is wrapped round its person";
        const Vec b = Position(objects[blanket]), d = Position(objects[drop]);
        EXPECT_LT(std::hypot(b.x - d.x, b.z - d.z), 2.5f) << blanket << " is by its drop-off";
        EXPECT_LT(b.y - d.y, 2.0f) << blanket << " came down from the roof";
        EXPECT_GT(std::hypot(b.x - roof.x, b.z - roof.z), 10.0f) << blanket;
    }
    EXPECT_TRUE(objects["Panels/Complete"]["active"].as<bool>());
}

// Level 3 while the bot carries Élise (28.5 s in): Tomás's pick-up is still a live volume, but
// its enter list has been swapped for the one that only says the hero's arms are full, and it is
// out of the guide until the drop-off swaps the offer back.
TEST(Autoplay, WhileOnePersonIsCarriedTheOtherPickUpOnlySaysTheHerosArmsAreFull) {
    RunResult run;
    auto objects = RunLevel("level3-carrying", "--set-pref Activity=3 --autoplay --seconds 28.5", run);
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_EQ(Count(run.out, "[info] Autoplay: press 'HUD/Controls/Action'\n"), 1u) << run.out;
    ASSERT_TRUE(objects["Mission3/DropA"]["active"].as<bool>()) << "Élise is in the hero's arms\n" << run.out;
    EXPECT_FALSE(objects["Mission3/SlotA/Pickup"]["active"].as<bool>()) << "her own pick-up went with her";
    EXPECT_TRUE(objects["Mission3/SlotB/Pickup"]["active"].as<bool>());
    EXPECT_EQ(Fields(objects["Mission3/SlotB/Pickup"], "TriggerEvents")["OnEnterConditionalEvents"].as<std::string>(),
              "Mission3/SlotB/HandsFull:ConditionalTriggerEvents");
    EXPECT_FALSE(objects["Mission3/SlotB/Pickup/Target"]["active"].as<bool>()) << "the guide leads to the fountain";
    EXPECT_EQ(Fields(objects["HUD/Indicators/HintPanel/Text"], "Text")["text"].as<std::string>(), "Carry Élise to the fountain");
}

}  // namespace
