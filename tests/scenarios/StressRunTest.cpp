// The stress level run by the executable, as anyone profiling it runs it: after some seconds its
// guards are patrolling or chasing, its robots are alive and have shot at the hero, who is still
// standing, and the barrage keeps its projectiles in flight.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <cmath>
#include <string>

#include <yaml-cpp/yaml.h>

namespace {

using namespace scenario;


bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

float Distance(const YAML::Node& a, const YAML::Node& b) {
    const float dx = a[0].as<float>() - b[0].as<float>(), dz = a[2].as<float>() - b[2].as<float>();
    return std::sqrt(dx * dx + dz * dz);
}

TEST(StressLevel, AfterTenSecondsEveryActorIsAliveAndAtItsWork) {
    const std::string dir = TempDir("stress");
    RunResult run = Quorvalin("--headless --content " + kShipped + " --scene Stress --seconds 10 --seed 3 --data-dir " + dir +
                              " --dump " + dir + "/dump.yaml");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[warning]"), std::string::npos) << run.out;
    const YAML::Node dump = YAML::LoadFile(dir + "/dump.yaml");
    auto objects = SceneObjects(dump, "Stress");

    int guards = 0, patrolling = 0, chasing = 0, walked = 0;
    for (int i = 0; objects.count("Guards/Guard" + std::to_string(i)); ++i) {
        const YAML::Node guard = objects["Guards/Guard" + std::to_string(i)];
        const YAML::Node ai = Fields(guard, "AIController");
        ++guards;
        const std::string state = ai["CurrentState"].as<std::string>("");
        patrolling += state == "ai/stress/patrol";
        chasing += state == "ai/stress/chase" || state == "ai/stress/caught";
        const YAML::Node start = objects["Guards/Route" + std::to_string(i) + "/A"]["position"];
        walked += Distance(guard["position"], start) > 0.5f;
    }
    EXPECT_EQ(guards, 100);
    EXPECT_GT(patrolling, 50) << "most guards are far from the hero and walk their routes";
    EXPECT_GT(chasing, 0) << "those on the hero's streets saw it and came for it";
    EXPECT_GT(walked, 80) << "guards left their first waypoint";

    int robots = 0;
    for (const auto& [path, o] : objects)
        if (StartsWith(path, "Robots/Robot") && path.find('/', 7) == std::string::npos) {
            ++robots;
            EXPECT_FALSE(Fields(o, "EnemyAiTutorial")["aiDestroyed"].as<bool>()) << path;
        }
    // Pooled copies share one path, so they are counted in the dump itself, not by path.
    int shots = 0, barrage = 0;
    for (auto scene : dump["scenes"])
        for (YAML::Node o : scene["objects"]) {
            const std::string path = o["path"].as<std::string>();
            if (path == "RobotShot(Clone)") ++shots;  // the robots' copies, flying or waiting
            if (path == "BarrageShot(Clone)" && o["active"].as<bool>()) ++barrage;
        }
    EXPECT_EQ(robots, 50);
    EXPECT_GT(shots, 0) << "the robots fired";
    EXPECT_NE(run.out.find("[info] Shots Connected!\n"), std::string::npos) << "and hit the hero";
    EXPECT_EQ(barrage, 50) << "the barrage keeps its 50 in flight";
    ASSERT_TRUE(objects.count("Player"));
    EXPECT_LT(Distance(objects["Player"]["position"], YAML::Load("[20, 0, -20]")), 3.0f) << "the hero stood its ground";
    EXPECT_GT(objects["Player"]["position"][1].as<float>(), -1.0f) << "on the street, not fallen through it";
}

}  // namespace
