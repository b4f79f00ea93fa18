/*
 * Starts the executable as a separate process for each case and judges it from outside, by its
 * exit code, its output and the files it leaves in the data directory. The logged start line,
 * which ends in the stored level's number, serves as proof that the game began; where a run must
 * be refused, its absence is checked instead. Each test takes its own data directory, because the
 * preferences and the lock file live there. Runs share one on purpose where state must carry over
 * or be contended.
 */
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <yaml-cpp/yaml.h>

namespace {

using namespace scenario;

// Small scenes made for the tests, apart from the shipped content. The path is fixed when the
// tests are built, so the working directory does not matter.
const std::string kContent = std::string(QV_TEST_DIR) + "/content";

// Level 1 must show MissionC, not MissionB, so choosing the root by the order of the names would
// fail here.
TEST(HeadlessRun, TheStoredLevelShowsOnlyItsMissionRoot) {
    std::string dir = TempDir("order");
    RunResult r = Quorvalin("--headless --content " + kContent + " --scene ActivityOrder --set-pref Activity=1 --frames 5 --data-dir " +
                      dir + " --dump " + dir + "/dump.yaml");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("[info] startinggggggg1\n"), std::string::npos) << r.out;
    YAML::Node dump = YAML::LoadFile(dir + "/dump.yaml");
    std::map<std::string, bool> active;
    for (auto scene : dump["scenes"])
        for (auto o : scene["objects"]) active[o["path"].as<std::string>()] = o["active"].as<bool>();
    // at() throws for an absent path, so a mission missing from the dump fails the test instead of
    // passing as inactive.
    EXPECT_FALSE(active.at("MissionA"));
    EXPECT_FALSE(active.at("MissionB"));
    EXPECT_TRUE(active.at("MissionC"));
}

TEST(HeadlessRun, PreferencesPersistAcrossRuns) {
    std::string dir = TempDir("prefs");
    ASSERT_EQ(Quorvalin("--headless --content " + kContent + " --scene ActivityOrder --set-pref Activity=2 --frames 1 --data-dir " + dir).code, 0);
    // No --set-pref this time: the 2 can only come from what the first run stored in the same
    // directory.
    RunResult r = Quorvalin("--headless --content " + kContent + " --scene ActivityOrder --frames 2 --data-dir " + dir);
    EXPECT_NE(r.out.find("[info] startinggggggg2\n"), std::string::npos) << r.out;
}

TEST(HeadlessRun, BadInputIsOneLineAndANonZeroExit) {
    std::string dir = TempDir("bad");
    struct Case {
        std::string args;
        std::string expected;
    };
    // 1e17 is a valid number but out of range, and nan compares false with both limits, so each
    // needs its own case. The device paths exist and can be opened; /dev/zero never ends, so
    // reading it as a script would not finish.
    const Case cases[] = {
        {"--headless --content " + kContent + " --scene Broken --frames 3", "ActivityManager.Activity[0].m_Activity: no object 'Missing' in scene 'Broken'"},
        {"--headless --content " + kContent + " --scene Nowhere", "no scene named 'Nowhere'"},
        {"--headless --content " + kContent + " --set-pref Activity=one", "--set-pref Activity: 'one' is not an integer"},
        {"--headless --frames -3", "--frames"},
        {"--headless --seconds 1e17", "--seconds: '1e17' is not a number of seconds in 0..1000000"},
        {"--headless --seconds nan", "--seconds: 'nan' is not a number of seconds in 0..1000000"},
        {"--headless --dump /dev/null", "--dump: '/dev/null' is not a regular file"},
        {"--headless --dump " + dir, "--dump: '" + dir + "' is not a regular file"},
        {"--headless --input /dev/zero", "/dev/zero: the input script is not a regular file"},
        {"--headless --bogus", "bogus"},
    };
    for (const Case& c : cases) {
        RunResult r = Quorvalin(c.args + " --data-dir " + dir);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.args << "\n" << r.out;
        // Up to two line ends are accepted, which still rules out a long usage text or trace.
        EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    }
}

TEST(HeadlessRun, ASecondInstanceOnTheSameDataDirectorySaysSoAndExits) {
    std::string dir = TempDir("locked");
    const std::string args = "--headless --content " + kContent + " --scene ActivityOrder --frames 2 --data-dir " + dir;
    // This run also creates the lock file, which the open below needs because it does not pass
    // O_CREAT.
    ASSERT_EQ(Quorvalin(args).code, 0) << "the lock is released when an instance ends";
    // Hold the directory as a running instance does.
    const int fd = ::open((dir + "/quorvalin.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The lock lasts until the descriptor is closed, so the run in between meets it held. LOCK_NB
    // makes a failure show at once instead of hanging the test, and O_CLOEXEC keeps the descriptor
    // out of the child process.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    RunResult r = Quorvalin(args);
    ::close(fd);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("quorvalin: the data directory '" + dir + "' is in use by another quorvalin"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(r.out.find("startinggggggg"), std::string::npos) << "nothing ran";
}

TEST(HeadlessRun, ADamagedPreferencesFileIsKeptAsideAndTheGameStartsWithDefaults) {
    std::string dir = TempDir("damaged-prefs");
    { std::ofstream(dir + "/prefs.db") << "garbage, not a database"; }
    // The stream that wrote the garbage was a temporary, closed at the end of its statement, so
    // the text is on disk before the executable opens the file.
    RunResult r = Quorvalin("--headless --content " + kContent + " --scene ActivityOrder --frames 2 --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("[warning] Preferences (" + dir + "/prefs.db) were damaged: kept as " + dir +
                         "/prefs.db.damaged; starting with default settings\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[info] startinggggggg0\n"), std::string::npos) << "the default level\n" << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.db.damaged"));
}

TEST(HeadlessRun, EveryShippedSceneLoadsAndRuns) {
    std::string dir = TempDir("shipped");
    std::string shipped = std::string(QV_SOURCE_DIR) + "/content";
    int scenes = 0;
    for (auto& e : std::filesystem::directory_iterator(shipped + "/scenes")) {
        if (e.path().extension() != ".yaml") continue;
        ++scenes;
        std::string name = e.path().stem().string();
        // Thirty frames take each scene past loading into its updates, where errors can still be
        // logged.
        RunResult r = Quorvalin("--headless --content " + shipped + " --scene " + name + " --frames 30 --seed 1 --data-dir " + dir);
        EXPECT_EQ(r.code, 0) << name << "\n" << r.out;
        EXPECT_EQ(r.out.find("[error]"), std::string::npos) << name << "\n" << r.out;
    }
    // Without this an empty scenes folder would pass, as the loop would check nothing.
    EXPECT_GT(scenes, 0);
}

TEST(HeadlessRun, ABadInputScriptLineIsRejectedBeforeTheRun) {
    std::string dir = TempDir("input");
    std::string script = dir + "/bad.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("0.5 axis Vertical 1\n1.0 warp Jump\n", f);
    // Closing writes out the buffered text; before that the executable could find the script
    // empty.
    std::fclose(f);
    RunResult r = Quorvalin("--headless --content " + kContent + " --scene ActivityOrder --frames 5 --input " + script + " --data-dir " + dir);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(script + ":2:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("startinggggggg"), std::string::npos) << "nothing ran";
}

}  // namespace
