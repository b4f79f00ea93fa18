// Headless runs are frame-identical: one seed and one input give the same dump, and a recorded
// run replayed from its recording gives the dump of the run that was recorded.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <fstream>
#include <sstream>

namespace {

using namespace scenario;

const std::string kRunInput = kInput + "/determinism_run.txt";

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One run of level 0 with its own data dir (so no run sees another's saved progress); its dump.
std::string DumpOfRun(const std::string& name, const std::string& extra) {
    std::string dir = TempDir(name);
    RunResult r = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --frames 300 --seed 11 --data-dir " + dir +
                            " --dump " + dir + "/dump.yaml " + extra);
    EXPECT_EQ(r.code, 0) << r.out;
    return Slurp(dir + "/dump.yaml");
}

TEST(Determinism, OneSeedAndOneInputGiveTheSameDumpAndARecordingReplaysIt) {
    std::string rec = TempDir("recording") + "/input.txt";
    std::string first = DumpOfRun("first", "--input " + kRunInput + " --record " + rec);
    std::string second = DumpOfRun("second", "--input " + kRunInput);
    std::string replay = DumpOfRun("replay", "--input " + rec);
    ASSERT_NE(first.find("path: Player\n"), std::string::npos) << "the dump shows the level";
    EXPECT_TRUE(first == second) << "two runs with one seed differ";
    EXPECT_TRUE(first == replay) << "the replayed recording differs from the run it recorded";
    // The input moved the hero: a run without it ends elsewhere, so equal dumps are not trivially equal.
    EXPECT_FALSE(first == DumpOfRun("still", "")) << "the input script changed nothing";
}

}  // namespace
