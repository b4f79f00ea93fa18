// Level 2, the stealth crossing, played by the executable: the bot times its crossing by the
// level's route hints and reaches the marker; a hero walked into a guard's view is caught, the
// caught cut-scene plays and the failed panel follows; Escape skips the intro.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <filesystem>
#include <map>
#include <string>

#include <yaml-cpp/yaml.h>

namespace {

using namespace scenario;


// Runs the executable on level 2 with the caller's extra arguments, stores exit code and log in
// run, and returns the dumped Gameplay objects keyed by path. The map comes back empty when no
// dump was written, so callers assert on run.code first; otherwise a later lookup would work on an
// entry that the map had just made up.
std::map<std::string, YAML::Node> RunLevel2(const std::string& name, const std::string& args, RunResult& run) {
    const std::string dir = TempDir(name);
    run = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --seed 5 --set-pref Activity=2 --data-dir " + dir +
                    " --dump " + dir + "/dump.yaml " + args);
    if (!std::filesystem::exists(dir + "/dump.yaml")) return {};
    return SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
}

// Takes the state from the first AIController among the guard's components. A guard without one
// gives an empty string, so the caller's comparison fails with a readable message instead of
// throwing.
std::string StateOf(YAML::Node guard) {
    for (auto c : guard["components"])
        if (c["type"].as<std::string>() == "AIController") return c["fields"]["CurrentState"].as<std::string>();
    return "";
}

TEST(StealthLevel, TheBotSkipsTheIntroCrossesByTheRouteHintsAndReachesTheMarker) {
    RunResult run;
    auto objects = RunLevel2("stealth-bot", "--autoplay --autoplay-levels 1 --seconds 120", run);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
    // Each find gives the offset of a line's first appearance in the log, so comparing offsets
    // compares moments. The ASSERT_NE checks have to come before the comparisons: npos is the
    // largest size_t, so a missing skip line would still satisfy intro < skip.
    const size_t intro = run.out.find("[info] Cut-scene 'Mission2/Intro' starts\n");
    const size_t skip = run.out.find("[info] Autoplay: press 'Cutscenes/Skip'\n");
    const size_t lane = run.out.find("[info] Autoplay: passed route hint 'Mission2/BotRoute/P2'\n");
    const size_t done = run.out.find("[info] Autoplay: 'Mission2' complete\n");
    ASSERT_NE(intro, std::string::npos) << run.out;
    ASSERT_NE(skip, std::string::npos) << "the intro offers its skip button\n" << run.out;
    ASSERT_NE(lane, std::string::npos) << run.out;
    ASSERT_NE(done, std::string::npos) << run.out;
    EXPECT_LT(intro, skip);
    EXPECT_LT(lane, done);
    // The pattern leaves out the log tag and the word after the name, so any line that mentions
    // this cut-scene fails the test, not just its start.
    EXPECT_EQ(run.out.find("Cut-scene 'Mission2/Caught'"), std::string::npos) << "never caught\n" << run.out;
    EXPECT_TRUE(objects["Panels/Complete"]["active"].as<bool>());
    EXPECT_FALSE(objects["Panels/Failed"]["active"].as<bool>());
    EXPECT_FALSE(objects["Cutscenes/Skip"]["active"].as<bool>()) << "the skip button goes with its cut-scene";
}

TEST(StealthLevel, AHeroWalkedIntoAGuardsViewIsCaughtAndTheMissionFails) {
    RunResult run;
    auto objects = RunLevel2("stealth-caught", "--seconds 90 --input " + kInput + "/stealth_caught.txt", run);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
    const size_t caught = run.out.find("[info] Cut-scene 'Mission2/Caught' starts\n");
    ASSERT_NE(caught, std::string::npos) << run.out;
    // The search resumes inside the line already found. Its "[info] " prefix is 7 characters, so
    // this pattern matches at caught + 7; starting at caught + 20 steps past that match, and only
    // a second start line can be found.
    EXPECT_EQ(run.out.find("Cut-scene 'Mission2/Caught' starts", caught + 20), std::string::npos)
        << "the guard's repeated requests leave the playing cut-scene alone\n" << run.out;
    // Indexing the map with an absent path would insert an empty node, so presence is asserted
    // before the fields are read.
    ASSERT_TRUE(objects.count("Panels/Failed")) << run.out;
    EXPECT_TRUE(objects["Panels/Failed"]["active"].as<bool>()) << "the cut-scene's end fails the mission\n" << run.out;
    EXPECT_FALSE(objects["Panels/Complete"]["active"].as<bool>());
    EXPECT_FALSE(objects["Mission2/Caught"]["active"].as<bool>()) << "it ended by switching itself off";
    EXPECT_EQ(StateOf(objects["Mission2/Guards/Guard0"]), "ai/states/stand") << "the guards stand once it is over";
    EXPECT_FALSE(objects["Cutscenes/Subtitle/Line"]["active"].as<bool>());
    // The guard's head turned to the hero's face, and the shot followed the chosen character.
    EXPECT_EQ(Fields(objects["Mission2/Guards/Guard0/HeadLook"], "LookAtIK")["target"].as<std::string>(), "Player/LookTarget");
    auto shot = Fields(objects["Mission2/Caught/Cameras/Shot"], "VirtualCamera");
    EXPECT_EQ(shot["follow"].as<std::string>(), "Player/Characters/FirstHero");
    EXPECT_EQ(shot["lookAt"].as<std::string>(), "Player/Characters/FirstHero");
}

// Escape (the pad's B) skips the intro as its SKIP button does, and does not pause: while the
// intro plays its back key is above the HUD's.
TEST(StealthLevel, EscapeDuringTheIntroSkipsItAsTheSkipButtonWouldAndDoesNotPause) {
    // Both runs last the same 240 frames and differ in their input script. The watched run is the
    // control: it shows the intro still playing at that frame, so finding it inactive in the other
    // run is due to the key press and not to the intro reaching its end.
    RunResult watched, escaped;
    auto playing = RunLevel2("intro-watched", "--frames 240", watched);
    auto skipped = RunLevel2("intro-escaped", "--frames 240 --input " + kInput + "/escape_intro.txt", escaped);
    ASSERT_EQ(watched.code, 0) << watched.out;
    ASSERT_EQ(escaped.code, 0) << escaped.out;
    // Either map can be empty if its run left no dump, so both are checked before indexing.
    ASSERT_TRUE(playing.count("Mission2/Intro") && skipped.count("Mission2/Intro"));
    EXPECT_TRUE(playing["Mission2/Intro"]["active"].as<bool>()) << "4 s into the 6 s intro";
    EXPECT_TRUE(playing["Cutscenes/Skip"]["active"].as<bool>());
    EXPECT_FALSE(skipped["Mission2/Intro"]["active"].as<bool>()) << "skipped 2.5 s in, it ended by switching itself off";
    EXPECT_FALSE(skipped["Cutscenes/Skip"]["active"].as<bool>());
    EXPECT_TRUE(Fields(skipped["Player"], "ControllerInputManager")["CanControl"].as<bool>()) << "control is back";
    EXPECT_FALSE(skipped["Panels/Pause"]["active"].as<bool>()) << "the press was the intro's, not the pause's";
    EXPECT_EQ(escaped.out.find("[error]"), std::string::npos) << escaped.out;
}

}  // namespace
