// Taps that land while a scene change covers the screen press nothing.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

namespace {

using namespace scenario;


// No dump is taken here: the evidence is the log, where each message must appear exactly once, and
// the preferences left in the data folder after the run.
TEST(SceneChangeInput, ASecondTapOnNextDuringTheChangeDoesNotSkipALevel) {
    const std::string dir = TempDir("double-next");
    RunResult run = Quorvalin("--headless --content " + kShipped + " --scene Gameplay --set-pref Activity=0 --input " + kInput +
                              "/double_next.txt --seconds 9 --seed 5 --data-dir " + dir);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(Count(run.out, "[info] Not RandomLEvel\n"), 1u) << "NEXT ran once\n" << run.out;
    EXPECT_EQ(Count(run.out, "[info] startinggggggg1\n"), 1u) << run.out;
    EXPECT_EQ(run.out.find("startinggggggg2"), std::string::npos) << "a locked level was started\n" << run.out;
    // Activity was set to 0 on the command line, so a single advance leaves 1; a second one taking
    // effect would show up as a different number.
    EXPECT_EQ(StoredPref(dir, "Activity"), 1);
    EXPECT_EQ(StoredPref(dir, "UnlockLevel"), 1);
}

}  // namespace
