/*
 * Drives app::RunWindowed against an offscreen renderer and checks its exit code, the number of
 * updates it ran and what it logged. The fixture supplies an engine holding one frame-counting
 * component; tests that draw call Open first and skip, or fail on CI, when no GL context can be
 * made. A frame limit, a game-time limit and a quit from game code each end the loop with 0, while
 * a missing renderer, an unwritable screenshot or no display gives a non-zero code.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include "tests/common/SkipWithoutGl.h"

#include "app/Windowed.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Application.h"
#include "engine/render/Image.h"
#include "engine/render/RenderModule.h"

using namespace engine;

namespace {
class CountFrames : public Component {
public:
    int updates = 0;
    int quitAt = -1;
    void Update() override {
        // Counting before comparing makes quitAt a 1-based update number: with 3, the third Update
        // asks to quit. The default -1 never matches, since the count starts at 0 and rises.
        if (++updates == quitAt) Application::Quit();
    }
};

class WindowLoop : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver that the environment already names.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetStdout(false);
        // Quitting goes through static calls, outside the engine a test owns, so it is cleared
        // here and in TearDown to keep one test's quit from ending the next test's loop.
        Application::ResetQuit();
        RegisterCoreTypes();
        RegisterCameraComponent();
        InstallInput(engine);
        counter = engine.CreateGameObject("Counter")->AddComponent<CountFrames>();
    }
    void TearDown() override {
        Application::ResetQuit();
        Log::SetStdout(true);
    }
    bool Open() {
        RenderOptions o;
        o.width = 160;
        o.height = 90;
        o.offscreen = true;
        o.vsync = false;
        // Captures the log during the install so its first error can become the skip reason; "?"
        // stands for a failure that logged nothing.
        LogCapture log;
        if (InstallRender(engine, o)) return true;
        auto e = log.Texts(LogLevel::Error);
        reason = e.empty() ? "?" : e[0];
        return false;
    }
    Engine engine;
    CountFrames* counter = nullptr;
    std::string reason;
};
}  // namespace

TEST_F(WindowLoop, RunsTheFrameLimitThenWritesTheScreenshot) {
    if (!Open()) QV_SKIP_WITHOUT_GL("no offscreen GL: " << reason);
    std::string shot = ::testing::TempDir() + "/windowed-shot.png";
    // A picture left by an earlier run would let LoadPng succeed even if this run wrote none.
    std::remove(shot.c_str());
    app::WindowOptions w;
    w.frames = 5;
    w.screenshotPath = shot;
    EXPECT_EQ(app::RunWindowed(engine, w), 0);
    EXPECT_EQ(counter->updates, 5);
    Image img;
    ASSERT_TRUE(LoadPng(shot, img));
    EXPECT_EQ(img.width, 160);
    EXPECT_EQ(img.height, 90);
}

TEST_F(WindowLoop, StopsAfterTheSecondsOfGameTimeWithFixedFrames) {
    if (!Open()) QV_SKIP_WITHOUT_GL("no offscreen GL: " << reason);
    app::WindowOptions w;
    w.seconds = 0.5;
    // 0.5 s of game time in frames of 0.1 s makes the 5 updates expected below.
    w.fixedFrameTime = 0.1f;
    EXPECT_EQ(app::RunWindowed(engine, w), 0);
    EXPECT_EQ(counter->updates, 5);
}

TEST_F(WindowLoop, EndsWhenTheGameQuits) {
    if (!Open()) QV_SKIP_WITHOUT_GL("no offscreen GL: " << reason);
    counter->quitAt = 3;
    app::WindowOptions w;
    w.frames = 100;
    EXPECT_EQ(app::RunWindowed(engine, w), 0);
    EXPECT_EQ(counter->updates, 3);
}

TEST_F(WindowLoop, WithoutARendererItFailsWithOneLine) {
    LogCapture log;
    app::WindowOptions w;
    w.frames = 1;
    EXPECT_EQ(app::RunWindowed(engine, w), 1);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("--headless"), std::string::npos);
    EXPECT_EQ(counter->updates, 0);
}

TEST_F(WindowLoop, AnUnwritableScreenshotIsAFailingExit) {
    if (!Open()) QV_SKIP_WITHOUT_GL("no offscreen GL: " << reason);
    app::WindowOptions w;
    w.frames = 1;
    w.screenshotPath = "/nonexistent-dir/x.png";
    EXPECT_EQ(app::RunWindowed(engine, w), 1);
}

TEST_F(WindowLoop, WithNoDisplayTheWindowModeSuggestsHeadlessAndFails) {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* d = std::getenv(v); d && *d) GTEST_SKIP() << "a display is present (" << v << ")";
    // Copied into a string because unsetenv may invalidate the pointer getenv returned. SetUp has
    // set the variable if it was missing, and it must go, or the offscreen driver would be used
    // without a display.
    std::string saved = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    unsetenv("SDL_VIDEODRIVER");
    LogCapture log;
    app::Options opt;
    opt.frames = 3;
    int code = app::RunWindowed(engine, opt);
    // Restored before the first check, so a failing ASSERT that returns early cannot leave later
    // tests without their driver.
    if (!saved.empty()) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    EXPECT_NE(code, 0);
    auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no display"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("--headless"), std::string::npos) << errors[0];
    EXPECT_EQ(counter->updates, 0);
}
