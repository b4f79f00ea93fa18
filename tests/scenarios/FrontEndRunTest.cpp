// A person's way through the shipped front end, played by the executable from a scripted input
// file: splash, main menu, level selection, the first mission won by tapping its beacons.
#include <gtest/gtest.h>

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

struct RunResult {
    int code = -1;
    std::string out;
};

RunResult Quorvalin(const std::string& args) {
    std::string cmd = std::string(QV_GAME_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string TempDir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("qv-frontend-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d.string();
}

const std::string kShipped = std::string(QV_SOURCE_DIR) + "/content";
const std::string kInput = std::string(QV_TEST_DIR) + "/input";

// The objects of one scene of a dump, by path.
std::map<std::string, YAML::Node> SceneObjects(const YAML::Node& dump, const std::string& scene) {
    std::map<std::string, YAML::Node> objects;
    for (auto s : dump["scenes"])
        if (s["name"].as<std::string>() == scene)
            for (YAML::Node o : s["objects"]) objects.emplace(o["path"].as<std::string>(), o);
    return objects;
}

YAML::Node Fields(const YAML::Node& object, const std::string& type) {
    for (auto c : object["components"])
        if (c["type"].as<std::string>() == type) return c["fields"];
    return YAML::Node();
}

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
