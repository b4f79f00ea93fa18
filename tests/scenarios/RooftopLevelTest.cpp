// Level 1, the rooftop, played by the executable: the window cleaners' gondola carries the hero
// up under its own camera shot, and the window cleaner hanging from the roof is pulled up when
// the hero gets there, or lets go and falls when the clock runs out, which fails the level.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include <yaml-cpp/yaml.h>

// A named namespace: the scenario tests compile in batches, and other files have a Vec too.
namespace rooftop {

using namespace scenario;

std::map<std::string, YAML::Node> RunLevel1(const std::string& name, const std::string& args, RunResult& run) {
    const std::string dir = TempDir(name);
    run = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --seed 5 --set-pref Activity=1 --data-dir " + dir +
                    " --dump " + dir + "/dump.yaml " + args);
    if (!std::filesystem::exists(dir + "/dump.yaml")) return {};
    return SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
}

struct Vec {
    float x, y, z;
};
Vec Position(const YAML::Node& object) {
    auto p = object["position"];
    return {p[0].as<float>(), p[1].as<float>(), p[2].as<float>()};
}
float Distance(Vec a, Vec b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

std::string Hint(std::map<std::string, YAML::Node>& objects) {
    return Fields(objects["HUD/Indicators/HintPanel/Text"], "Text")["text"].as<std::string>();
}

// The hero steps into the gondola as it comes back along the pavement
// (tests/scenarios/input/rooftop_gondola.txt).
// Riding, he is its child, rising with it, and the brain shows the ride camera aimed at him,
// updated after each frame and blended in over a second (the opening shot had left it on cuts);
// stepping off onto the roof he is a root object again and the brain back on physics steps; the
// goal pulls the window cleaner up beside it and his calls for help stop.
TEST(RooftopLevel, TheGondolaCarriesTheHeroUpUnderItsOwnShotAndTheRoofSavesTheWindowCleaner) {
    RunResult before, riding, after;
    auto waiting = RunLevel1("gondola-wait", "--frames 900 --input " + kInput + "/rooftop_gondola.txt", before);
    auto ride = RunLevel1("gondola-ride", "--frames 1980 --input " + kInput + "/rooftop_gondola.txt", riding);
    auto roof = RunLevel1("gondola-roof", "--frames 2700 --input " + kInput + "/rooftop_gondola.txt", after);
    for (RunResult* r : {&before, &riding, &after}) {
        ASSERT_EQ(r->code, 0) << r->out;
        EXPECT_EQ(r->out.find("[error]"), std::string::npos) << r->out;
    }

    ASSERT_TRUE(waiting.count("Player")) << "15 s in, the hero waits on the pavement";
    EXPECT_EQ(Fields(waiting["Main Camera"], "CameraBrain")["defaultBlend"]["style"].as<std::string>(), "Cut");
    EXPECT_FALSE(waiting["Mission1/RideCam"]["active"].as<bool>());
    const YAML::Node calls = Fields(waiting["Mission1/Cleaner"], "AudioSource");
    EXPECT_EQ(calls["clip"].as<std::string>(), "voice_cleaner_help");
    EXPECT_GT(calls["time"].as<float>(), 0.0f) << "the window cleaner calls for help while he hangs";

    // 33 s in: 4 m up the wall.
    ASSERT_TRUE(ride.count("Mission1/Gondola/Player")) << "the hero rides as the gondola's child";
    EXPECT_FALSE(ride.count("Player"));
    const Vec hero = Position(ride["Mission1/Gondola/Player"]), gondola = Position(ride["Mission1/Gondola"]);
    EXPECT_GT(gondola.y, 3.0f) << "on its way up";
    EXPECT_NEAR(hero.y - gondola.y, 0.2f, 0.06f) << "standing on its floor";
    const YAML::Node brain = Fields(ride["Main Camera"], "CameraBrain");
    EXPECT_EQ(brain["updateMethod"].as<std::string>(), "LateUpdate");
    EXPECT_EQ(brain["defaultBlend"]["style"].as<std::string>(), "EaseInOut");
    EXPECT_FLOAT_EQ(brain["defaultBlend"]["time"].as<float>(), 1.0f);
    ASSERT_TRUE(ride["Mission1/RideCam"]["active"].as<bool>());
    const YAML::Node shot = Fields(ride["Mission1/RideCam"], "VirtualCamera");
    EXPECT_EQ(shot["lookAt"].as<std::string>(), "Mission1/Gondola/Player") << "aimed at the hero's animated body";
    EXPECT_EQ(shot["follow"].as<std::string>(), "Mission1/Gondola/Player");
    EXPECT_LT(Distance(Position(ride["Main Camera"]), Position(ride["Mission1/RideCam"])), 0.5f) << "the ride shot is live";

    // 45 s in: off the gondola, on the roof, the level complete.
    ASSERT_TRUE(roof.count("Player")) << "a root object again once off the gondola";
    EXPECT_NEAR(Position(roof["Player"]).y, 12.45f, 0.1f) << "on the roof";
    const YAML::Node back = Fields(roof["Main Camera"], "CameraBrain");
    EXPECT_EQ(back["updateMethod"].as<std::string>(), "FixedUpdate");
    EXPECT_FLOAT_EQ(back["defaultBlend"]["time"].as<float>(), 0.8f);
    EXPECT_FALSE(roof["Mission1/RideCam"]["active"].as<bool>());
    EXPECT_TRUE(roof["Panels/Complete"]["active"].as<bool>()) << after.out;
    EXPECT_LT(Distance(Position(roof["Mission1/Cleaner"]), Position(roof["Mission1/Goal/Safe"])), 0.01f) << "pulled up onto the roof";
    EXPECT_FALSE(roof["Mission1/Fall"]["active"].as<bool>());
    EXPECT_FLOAT_EQ(Fields(roof["Mission1/Cleaner"], "AudioSource")["time"].as<float>(), 0.0f) << "and stops calling";
}

// Left alone, the clock runs out 45 s after the opening shot: the window cleaner lets go, the
// fall watch on his cart tells the player as he drops, and once he is down the level fails.
TEST(RooftopLevel, OutOfTimeTheWindowCleanerLetsGoAndHisFallFailsTheLevel) {
    RunResult dropping, down;
    auto falling = RunLevel1("cleaner-falling", "--frames 2910", dropping);
    auto fallen = RunLevel1("cleaner-fallen", "--frames 3000", down);
    ASSERT_EQ(dropping.code, 0) << dropping.out;
    ASSERT_EQ(down.code, 0) << down.out;
    ASSERT_NE(dropping.out.find("[info] Time has run out!\n"), std::string::npos) << dropping.out;

    EXPECT_FALSE(falling["Mission1/Cleaner"]["active"].as<bool>()) << "no longer hanging";
    ASSERT_TRUE(falling["Mission1/Fall"]["active"].as<bool>());
    const float y = Position(falling["Mission1/Fall"]).y;
    EXPECT_LT(y, 10.5f) << "48.5 s in, on his way down";
    EXPECT_GT(y, 1.0f);
    EXPECT_EQ(Hint(falling), "He lost his grip!");
    EXPECT_FALSE(falling["Panels/Failed"]["active"].as<bool>()) << "the level fails only once he is down";

    const Vec end = Position(fallen["Mission1/Fall"]);
    EXPECT_NEAR(end.y, 0.15f, 0.01f) << "on the pavement, at the end of his path";
    EXPECT_NEAR(end.x, 37.75f, 0.01f);
    EXPECT_TRUE(fallen["Panels/Failed"]["active"].as<bool>()) << down.out;
    EXPECT_FALSE(fallen["Panels/Complete"]["active"].as<bool>());
}

}  // namespace rooftop
