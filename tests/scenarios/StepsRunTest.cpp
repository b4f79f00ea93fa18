// Footsteps in the shipped game: the hero walking across the plaza steps with both feet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <yaml-cpp/yaml.h>

#include "ScenarioRun.h"

using namespace scenario;

namespace {

// A missing clip and a null clip both become an empty string. The step test then fails on its
// prefix check, where a direct conversion of the node would throw.
std::string ClipOf(const YAML::Node& object) {
    YAML::Node clip = Fields(object, "AudioSource")["clip"];
    return clip && !clip.IsNull() ? clip.as<std::string>() : "";
}
}  // namespace

TEST(StepsRun, WalkingOnThePlazaStepsWithBothFeetAndLeavesPrints) {
    const std::string dir = TempDir("steps");
    RunResult run = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --seed 5 --set-pref Activity=0 --frames 300 --input " +
                              kInput + "/walk_forward.txt --data-dir " + dir + " --dump " + dir + "/dump.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    auto objects = SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
    for (const char* foot : {"Player/Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot/Step",
                             "Player/Hips/RightUpperLeg/RightLowerLeg/RightFoot/Step"}) {
        ASSERT_TRUE(objects.count(foot)) << foot;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: "step_" followed by anything gives 0, while an empty clip name gives npos.
        EXPECT_EQ(ClipOf(objects[foot]).rfind("step_", 0), 0u) << foot << " played no ground step";
    }
    // The copy is expected directly under Player and the template under StepFx. Checking both
    // paths tells a copied template from one that was merely moved.
    EXPECT_TRUE(objects.count("Player/Footprints(Clone)")) << "the footprint template was never copied";
    EXPECT_TRUE(objects.count("Player/StepFx/Footprints")) << "the template stays where it was";
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
}
