// The combat levels played by the executable: the street of robots and the gunship (level 4),
// which the bot clears with the dash, the gun and the shoulder drone while a hero who never fires is shot down, and
// the spray challenge (level 5), which the bot wins by spraying while the marker is green.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <cmath>
#include <string>

#include <yaml-cpp/yaml.h>

namespace {

using namespace scenario;


// Plays one level in the Gameplay scene by storing its number in the Activity preference. The seed
// is fixed at 5, so log order and hit counts can be asserted exactly. Each caller passes its own
// name and so gets its own data directory, which keeps stored preferences from leaking between
// runs. The extra args go last on the command line.
RunResult Level(int level, const std::string& name, const std::string& args, std::map<std::string, YAML::Node>& objects) {
    const std::string dir = TempDir(name);
    RunResult run = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --seed 5 --set-pref Activity=" + std::to_string(level) + " --data-dir " +
                              dir + " --dump " + dir + "/dump.yaml " + args);
    // YAML::LoadFile throws on a missing file. With this test a run that ended before dumping
    // leaves objects untouched, and the caller's assertion on run.code then fails with the run's
    // output in its message.
    if (std::filesystem::exists(dir + "/dump.yaml")) objects = SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
    return run;
}

// Most of this test compares offsets in the log: find gives the first occurrence of a line, and a
// smaller offset means it happened earlier. The dump then shows the state in which the run ended.
TEST(StreetLevel, TheBotShootsTheRobotsThenTheGunshipDownAndTheEnemiesLeftCountCompletesTheLevel) {
    std::map<std::string, YAML::Node> objects;
    RunResult run = Level(4, "street-bot", "--autoplay --autoplay-levels 1 --seconds 150", objects);
    ASSERT_EQ(run.code, 0) << run.out;
    // Checked apart from the exit code, so that an error which is only logged fails the test too.
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
    // The closing quote added after the name makes the match exact: Robot1 cannot be satisfied by
    // a longer name that starts the same way.
    for (const char* robot : {"Robot1", "Robot2", "Robot3"})
        EXPECT_NE(run.out.find(std::string("[info] Autoplay: fight 'Mission4/Robots/") + robot + "'"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[info] Autoplay: fight 'Mission4/Vehicles/RoboCar'\n"), std::string::npos) << "the robot car came for the hero\n" << run.out;
    const size_t dash = run.out.find("[info] Autoplay: dash at 'Mission4/");
    ASSERT_NE(dash, std::string::npos) << "the first enemy close by met the dash\n" << run.out;
    EXPECT_LT(dash, run.out.find("[info] Autoplay: strike 1\n")) << "and its focus combo";
    const size_t boss = run.out.find("[info] Autoplay: fight 'Mission4/BossRig/Boss'\n");
    ASSERT_NE(boss, std::string::npos) << "the gunship came in after the robots\n" << run.out;
    // If the count never came down to 1, find returns npos, the largest size_t, and the comparison
    // fails as it should.
    EXPECT_LT(run.out.find("[info] 1Number of enemies\n"), boss) << "robots and car down first";
    EXPECT_EQ(Count(run.out, "[info] Boss took Damage\n"), 9u) << "the target bar empties on the ninth hit, and the wreck is not shot at";
    const size_t last = run.out.find("[info] 0Number of enemies\n");
    ASSERT_NE(last, std::string::npos) << "the tracker counted the gunship down\n" << run.out;
    // The pattern leaves out the number, so it matches the countdown line at whatever value it
    // shows. Three robots, one car and one gunship make 5 lines; an enemy counted twice would make
    // 6.
    EXPECT_EQ(Count(run.out, "Number of enemies\n"), 5u) << "each enemy counted once: three robots, the car, the gunship";
    EXPECT_LT(last, run.out.find("[info] Autoplay: 'Mission4' complete\n"));
    // Indexing the map with an unknown path inserts an empty node, and reading a bool from that
    // throws. Asserting the path first gives a plain failure instead.
    ASSERT_TRUE(objects.count("Panels/Complete"));
    EXPECT_TRUE(objects["Panels/Complete"]["active"].as<bool>());
    EXPECT_EQ(Fields(objects["Panels/Complete/Card/Reward"], "Text")["text"].as<std::string>(), "X500");
    EXPECT_EQ(Fields(objects["HUD/Indicators/Objective/Count"], "Text")["text"].as<std::string>(), "4 / 4");
    // These paths must not be indexed with [] earlier in the test, since that would insert them
    // and make count return 1 for an object that is gone.
    for (const char* robot : {"Robots/Robot1", "Robots/Robot2", "Robots/Robot3", "Vehicles/RoboCar"})
        EXPECT_FALSE(objects.count(std::string("Mission4/") + robot)) << robot << " was removed after its death";
    // The gun's bullets and the robots' shots say each hit; the drone's fire bolts each burst once on what they reach.
    EXPECT_GT(Count(run.out, "[info] idamageable + rigidbody force\n") + Count(run.out, "[info] Hitinggggggg\n"), 5u + 9u)
        << "two hits a robot, nine for the gunship";
    // The dash lifted a robot standing by its target out of navigation; it fell and walked again.
    const size_t lifted = run.out.find("' knocked into the air\n");
    ASSERT_NE(lifted, std::string::npos) << run.out;
    // lifted is the offset of the quote that closes the robot's name, so the search runs backwards
    // from there to the quote that opens it.
    const size_t begin = run.out.rfind("'Mission4/Robots/", lifted);
    // The extra 1 takes in the closing quote. For 'Mission4/Robots/Robot2' the name has 22
    // characters; with begin at 100 the closing quote is at 123, and 123 + 1 - 100 gives the 24
    // characters of the name with both quotes.
    const std::string robot = run.out.substr(begin, lifted + 1 - begin);
    // The search starts at lifted, so only a landing logged after the knock counts, and only one
    // by the same robot.
    EXPECT_NE(run.out.find("[info] Autoplay: " + robot + " landed and walks again\n", lifted), std::string::npos) << robot << "\n" << run.out;
    // The shoulder drone fired with the hero's gun: its fire bolts burst on robots before the gunship came.
    const size_t bolt = run.out.find("[info] Hitinggggggg\n");
    ASSERT_NE(bolt, std::string::npos) << "a drone bolt hit\n" << run.out;
    EXPECT_LT(bolt, boss) << "on a robot";
    EXPECT_TRUE(objects.count("DroneBolt(Clone)")) << "from the drone's pool";
    EXPECT_FALSE(objects.count("FireBall(Clone)")) << "the hero threw no fire ball of his own";
    // A full label reads 8 / 8, as the start test below checks, so any other text means the drone
    // has spent ammunition.
    EXPECT_NE(Fields(objects["HUD/Indicators/DroneAmmo/Text"], "Text")["text"].as<std::string>(), "8 / 8");
    // Each robot soldier left a wreck that went limp and toppled, and was cleared away.
    EXPECT_EQ(Count(run.out, "[info] Autoplay: 'RobotWreck(Clone)' went limp and toppled\n"), 3u) << run.out;
    // Together with the three toppling lines in the log this shows removal: the wrecks did exist,
    // and none is left at the end.
    EXPECT_FALSE(objects.count("RobotWreck(Clone)"));
    // Near the charge by the robot car's beat the blast button lit up, and one press blew it.
    EXPECT_EQ(Count(run.out, "[info] Autoplay: blast 'Mission4/Barricade/Charge'\n"), 1u) << run.out;
    EXPECT_FALSE(objects.count("Mission4/Barricade/Charge/Blast")) << "the blast burst and removed itself";
    EXPECT_FALSE(objects["Mission4/Detonator"]["active"].as<bool>());
    EXPECT_FALSE(objects["HUD/Controls/Blast"]["active"].as<bool>());
    // Paths start at the scene's root, so a plain Boss is an object without a parent. Both halves
    // are needed: the old path is gone and the new one is there for the reads that follow.
    ASSERT_TRUE(objects.count("Mission4/BossRig/Boss") == 0 && objects.count("Boss")) << "the wreck fell loose of its rig";
    // Index 1 of a position is the height.
    EXPECT_LT(objects["Boss/Muzzle"]["position"][1].as<float>(), 0.5f) << "and came down nose first (it hovered 1.7 m up)";
    EXPECT_TRUE(Fields(objects["Boss"], "BossHelicopter")["aiDestroyed"].as<bool>());
    EXPECT_FALSE(objects["Player/Aura"]["active"].as<bool>()) << "the flame look goes out with the level";
}

// The intro looks down the street for 2.5 s after the level's start delay, the hero held, then
// hands the camera and the controls back.
TEST(StreetLevel, OpensOnALookDownTheStreetWithTheHeroHeldThenHandsBack) {
    // Each run leaves one dump, so the two moments need two runs. 1.5 s falls inside the look down
    // the street; 4.5 s is past its 2.5 s with 2 s to spare for the start delay.
    for (auto [seconds, during] : {std::pair{"1.5", true}, std::pair{"4.5", false}}) {
        SCOPED_TRACE(seconds);
        std::map<std::string, YAML::Node> objects;
        RunResult run = Level(4, std::string("street-intro-") + seconds, std::string("--seconds ") + seconds, objects);
        ASSERT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
        ASSERT_TRUE(objects.count("Mission4/Intro/Cameras"));
        // activeInHierarchy also takes the parents into account, so the cameras count as off when
        // an object above them is switched off.
        EXPECT_EQ(objects["Mission4/Intro/Cameras"]["activeInHierarchy"].as<bool>(), during);
        // Control is the opposite of the intro: at 1.5 s the cameras are on and CanControl is
        // false, at 4.5 s it is the other way round.
        EXPECT_EQ(Fields(objects["Player"], "ControllerInputManager")["CanControl"].as<bool>(), !during);
    }
}

// No input script and no bot here: three seconds are enough to get past the intro, and both
// ammunition labels must still be full because nothing has been fired.
TEST(StreetLevel, StartsWithTheGunLabelShownAndTheHeroAflame) {
    std::map<std::string, YAML::Node> objects;
    RunResult run = Level(4, "street-start", "--seconds 3", objects);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
    ASSERT_TRUE(objects.count("HUD/Indicators/Ammo"));
    EXPECT_TRUE(objects["HUD/Indicators/Ammo"]["activeInHierarchy"].as<bool>());
    EXPECT_EQ(Fields(objects["HUD/Indicators/Ammo/Text"], "Text")["text"].as<std::string>(), "12 / 12");
    EXPECT_TRUE(objects["HUD/Indicators/DroneAmmo"]["activeInHierarchy"].as<bool>()) << "and the drone's";
    EXPECT_EQ(Fields(objects["HUD/Indicators/DroneAmmo/Text"], "Text")["text"].as<std::string>(), "8 / 8");
    EXPECT_TRUE(objects["HUD/Controls/Touch/Fire"]["active"].as<bool>()) << "the touch FIRE button is on offer";
    // Far from the charge: the blast button shows, locked and still.
    ASSERT_TRUE(objects.count("HUD/Controls/Blast"));
    EXPECT_TRUE(objects["HUD/Controls/Blast"]["activeInHierarchy"].as<bool>());
    EXPECT_EQ(Fields(objects["HUD/Controls/Blast"], "Image")["sprite"].as<std::string>(), "hud/blast_locked");
    // The drone rides at the hero's right shoulder, facing the camera's aim point.
    const YAML::Node hero = objects["Player"]["position"], drone = objects["Mission4/Drone/Gun"]["position"];
    // Height of the drone's gun above the hero's own position, allowed to lie between 1.90 and
    // 2.00.
    EXPECT_NEAR(drone[1].as<float>() - hero[1].as<float>(), 1.95f, 0.05f);
    const YAML::Node aim = objects["Main Camera/AimPoint"]["position"], facing = objects["Mission4/Drone/Gun"]["forward"];
    const float to[3] = {aim[0].as<float>() - drone[0].as<float>(), aim[1].as<float>() - drone[1].as<float>(), aim[2].as<float>() - drone[2].as<float>()};
    const float len = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    // The dot product divided by the distance is the cosine of the angle between the gun's
    // forward, taken as a unit vector, and the direction to the aim point. Above 0.99 means within
    // about 8 degrees.
    EXPECT_GT((to[0] * facing[0].as<float>() + to[1] * facing[1].as<float>() + to[2] * facing[2].as<float>()) / len, 0.99f);
    EXPECT_TRUE(objects["Player/Aura"]["active"].as<bool>()) << "the flame look is on for the fight";
    EXPECT_FALSE(objects["Mission4/BossRig"]["active"].as<bool>()) << "the gunship waits for the street to be clear";
}

// The 70 seconds must be long enough for the enemies to land every hit needed; a shorter run would
// end with the hero alive and the panel closed.
TEST(StreetLevel, AHeroWhoNeverFiresIsShotDownAndTheFailedPanelOpens) {
    std::map<std::string, YAML::Node> objects;
    RunResult run = Level(4, "street-death", "--input " + kInput + "/street_standoff.txt --seconds 70", objects);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
    // Ten hits of 10 make 100, the whole bar. The exact count also shows that no further damage is
    // logged once the hero is down.
    EXPECT_EQ(Count(run.out, "[info] Player took 10 damage!!!\n"), 10u) << "ten hits empty the bar\n" << run.out;
    EXPECT_NE(run.out.find("[info] PLAYER DED YO!\n"), std::string::npos) << run.out;
    ASSERT_TRUE(objects.count("Panels/Failed"));
    EXPECT_TRUE(objects["Panels/Failed"]["active"].as<bool>());
    EXPECT_FALSE(objects["Panels/Complete"]["active"].as<bool>());
    EXPECT_EQ(Fields(objects["HUD/Indicators/PlayerHealth"], "Slider")["value"].as<float>(), 0.0f);
    // Robot1 outlives the hero, so the defeat did not come after a fight that he was winning.
    EXPECT_FALSE(Fields(objects["Mission4/Robots/Robot1"], "EnemyAiTutorial")["aiDestroyed"].as<bool>());
    // Every shot's flash shows, and goes two seconds later: only the last ones are still there.
    const size_t explosions = Count(run.out, "[info] Shots Explode!\n");
    size_t flashes = 0;
    for (auto& [path, node] : objects) flashes += path == "Blast(Clone)";
    EXPECT_GE(explosions, 10u) << run.out;
    EXPECT_GE(flashes, 1u) << "the last shot's flash is still showing";
    EXPECT_LE(flashes, 3u) << "of " << explosions << " flashes, the older ones removed themselves";
}

TEST(SprayLevel, TheBotSpraysWhileTheMarkerIsGreenUntilTheDroneIsDrenched) {
    std::map<std::string, YAML::Node> objects;
    RunResult run = Level(5, "spray-bot", "--autoplay --autoplay-levels 1 --seconds 90", objects);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[info] Autoplay: spray at 'Mission5/AimPoint' while its marker is on target\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[info] Autoplay: 'Mission5' complete\n"), std::string::npos) << run.out;
    ASSERT_TRUE(objects.count("Panels/Complete"));
    EXPECT_TRUE(objects["Panels/Complete"]["active"].as<bool>());
    EXPECT_EQ(Fields(objects["Panels/Complete/Card/Reward"], "Text")["text"].as<std::string>(), "X400");
    EXPECT_FALSE(objects["Mission5/AimPoint"]["active"].as<bool>()) << "the challenge hides itself when it ends";
    // The parent must be present, or the missing layout marker in the next check would prove
    // nothing.
    EXPECT_TRUE(objects.count("Mission5/Start"));
    EXPECT_FALSE(objects.count("Mission5/Start/LayoutMarker")) << "the layout marker removed itself";
    EXPECT_TRUE(objects.count("Mission5/StreamMount/Nozzle"));
    // Looked for by its own text, so it fails the test at whatever log level it is written.
    EXPECT_EQ(run.out.find("lookAtPos is not set"), std::string::npos) << "the nozzle and the lamp have the aim point";
    EXPECT_EQ(run.out.find("PeeGun has no stream"), std::string::npos);
    EXPECT_FLOAT_EQ(Fields(objects["HUD/Indicators/TargetDamage"], "Slider")["value"].as<float>(), 1.0f);
    const float supply = Fields(objects["HUD/Indicators/Supply"], "Slider")["value"].as<float>();
    // 334 steps of 0.05 use 16.7 of 100 and leave about 0.83 of the bar. Falling to 0.5 would take
    // 1000 steps, about three times as many, which is what wasteful spraying would look like.
    EXPECT_GT(supply, 0.5f) << "sprayed only on target: 334 steps of 0.05 from 100";
    // The upper bound shows that spraying did draw on the supply.
    EXPECT_LT(supply, 0.95f);
    const YAML::Node marker = Fields(objects["HUD/Indicators/SprayAim"], "RectTransform")["anchoredPosition"];
    // A marker that was never moved from the centre would read 0 and fail here.
    EXPECT_GT(marker[1].as<float>(), 10.0f) << "the marker rode the aim point, up the screen from its centre";
    EXPECT_LT(std::abs(marker[0].as<float>()), 640.0f);
    // With the check on x this keeps the marker inside an area of 1280 by 720 around the centre.
    EXPECT_LT(std::abs(marker[1].as<float>()), 360.0f);
}

}  // namespace
