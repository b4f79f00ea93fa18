// Pausing the way players expect in the shipped game: Escape opens the pause panel during play,
// steps back from the settings panel to it, and closes it again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <yaml-cpp/yaml.h>

#include "ScenarioRun.h"

using namespace scenario;

namespace {

// Runs level 0 for 10 s on the pause script, with extraInput added after it, and returns the
// dumped Gameplay objects by path. On a nonzero exit code the map is empty, and every path in it
// then reads as inactive, so callers must assert run.code before they trust an EXPECT_FALSE.
std::map<std::string, YAML::Node> RunLevelZero(const std::string& name, const std::string& extraInput, RunResult& run) {
    const std::string dir = TempDir(name);
    std::string script = kInput + "/pause_escape.txt";
    if (!extraInput.empty()) {
        script = dir + "/input.txt";
        // The extra lines go into a copy in the run's own folder, so the shared script stays as it
        // is for other tests.
        std::filesystem::copy_file(kInput + "/pause_escape.txt", script);
        FILE* f = fopen(script.c_str(), "a");
        fputs(extraInput.c_str(), f);
        // Closing flushes the appended lines to disk before the game opens the script.
        fclose(f);
    }
    run = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --set-pref Activity=0 --seconds 10 --seed 5 --input " +
                    script + " --data-dir " + dir + " --dump " + dir + "/dump.yaml");
    if (run.code != 0) return {};
    return SceneObjects(YAML::LoadFile(dir + "/dump.yaml"), "Gameplay");
}
// A missing path counts as inactive; checking count first also keeps operator[] from inserting an
// empty node.
bool Active(std::map<std::string, YAML::Node>& o, const std::string& path) { return o.count(path) && o[path]["active"].as<bool>(); }
}  // namespace

TEST(PauseRun, EscapePausesStepsBackFromTheSettingsAndResumes) {
    RunResult run;
    auto paused = RunLevelZero("pause", "", run);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_TRUE(Active(paused, "Panels/Pause")) << run.out;
    EXPECT_FALSE(Active(paused, "Panels/Settings")) << "Escape closed the settings, not the pause panel under them";

    // The tap at 9.5 s leaves half a second of the 10 s run for the panel to close.
    auto resumed = RunLevelZero("resume", "9.5  key Escape tap\n", run);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_FALSE(Active(resumed, "Panels/Pause"));
    EXPECT_TRUE(Active(resumed, "HUD/Pause"));
    EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
}
