// The playground scene's plain mover, driven by the engine's own keyboard and mouse through input
// scripts: it walks the raw axes at its speed (a diagonal no faster) and faces the floor point
// under the mouse.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <cmath>
#include <filesystem>
#include <string>

#include <yaml-cpp/yaml.h>

namespace {

using namespace scenario;


TEST(Playground, TheMoverWalksTheRawAxesAtItsSpeedAndFacesTheFloorUnderTheMouse) {
    struct Case {
        const char* script;
        float x, z;    // where one second of the keys takes it, from the origin
        float fx, fz;  // the way it faces: toward the mouse's floor point
    };
    const float d = 6 / std::sqrt(2.0f), f = 1 / std::sqrt(2.0f);
    const Case cases[] = {
        {"playground_walk", 6, 0, 1, 0},           // D, the mouse east of it
        {"playground_diagonal", -d, d, -f, f},     // W and A, the mouse north-west: 6 m, not 8.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string dir = TempDir(c.script);
        RunResult run = Quorvalin("--headless --content " + kShipped + " --scene Playground --frames 180 --seed 5 --input " + kInput +
                                  "/" + c.script + ".txt --data-dir " + dir + " --dump " + dir + "/dump.yaml");
        ASSERT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
        auto objects = SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Playground");
        ASSERT_TRUE(objects.count("Mover"));
        const YAML::Node p = objects["Mover"]["position"], fw = objects["Mover"]["forward"];
        EXPECT_NEAR(p[0].as<float>(), c.x, 0.15f);
        EXPECT_NEAR(p[1].as<float>(), 1.0f, 0.05f) << "still standing on the floor";
        EXPECT_NEAR(p[2].as<float>(), c.z, 0.15f);
        EXPECT_NEAR(fw[0].as<float>(), c.fx, 0.05f);
        EXPECT_NEAR(fw[1].as<float>(), 0.0f, 0.01f) << "a level turn";
        EXPECT_NEAR(fw[2].as<float>(), c.fz, 0.05f);
    }
}

}  // namespace
