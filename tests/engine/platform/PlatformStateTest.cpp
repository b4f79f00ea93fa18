/*
 * Checks that screen, application, data directory and preference settings belong to the engine
 * that is current, not to the process. The calls under test are static, so the scopes in which
 * engines are built and destroyed decide whose state is read. The fixture points XDG_DATA_HOME at
 * a scratch folder around each test, which makes the default data directory predictable. Further
 * tests cover preferences kept in a file, a store that cannot open, and calls made with no engine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// A scratch folder that stands in for $XDG_DATA_HOME, so the default data directory is known.
class PlatformState : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder.
    // Whatever an earlier run left under the same id is removed before the folder is made.
    PlatformState() : home_(fs::temp_directory_path() / ("qv-platform-" + std::to_string(::getpid()))) {
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* x = std::getenv("XDG_DATA_HOME")) saved_ = x;
        fs::remove_all(home_);
        fs::create_directories(home_);
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
    }
    // The optional tells a variable that was unset from one set to an empty string, so each is put
    // back as it was.
    ~PlatformState() override {
        if (saved_)
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        fs::remove_all(home_);
    }
    // Only builds the path; nothing is created on disk.
    std::string Dir(const char* name) const { return (home_ / name).string(); }
    fs::path home_;
    std::optional<std::string> saved_;  // the environment is the process's, not the engine's
};

TEST_F(PlatformState, ANestedEngineStartsFreshAndLeavesTheOuterEnginesStateAlone) {
    // The link handlers write here by reference: their comma expression stores the name, then
    // returns true.
    std::string handledBy;
    // Readings are strings so that sizes, flags and paths go through one loop. The value set by
    // setOuter must differ from fresh, or the row could not tell the two engines apart.
    struct Case {
        const char* what;
        std::function<void()> setOuter, setInner;
        std::function<std::string()> read;
        std::string fresh;
    };
    const Case cases[] = {
        {"screen size", [] { Screen::SetSize(640, 480); }, [] { Screen::SetSize(320, 0); },
         [] { return std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()); }, "1280x720"},
        {"dpi", [] { Screen::SetDpi(160); }, [] { Screen::SetDpi(300); }, [] { return std::to_string(int(Screen::dpi())); },
         "96"},
        {"sleep timeout", [] { Screen::setSleepTimeoutNever(true); }, [] { Screen::setSleepTimeoutNever(false); },
         [] { return std::string(Screen::sleepTimeoutNever() ? "never" : "system"); }, "system"},
        {"frame rate", [] { Application::setTargetFrameRate(60); }, [] { Application::setTargetFrameRate(30); },
         [] { return std::to_string(Application::targetFrameRate()); }, "-1"},
        {"quit request", [] { Application::Quit(); }, [] { Application::Quit(); },
         [] { return std::string(Application::quitRequested() ? "quitting" : "running"); }, "running"},
        {"pause", [] { Application::SetPaused(true); }, [] { Application::SetPaused(false); },
         [] { return std::string(Application::isPaused() ? "paused" : "playing"); }, "playing"},
        {"link handler",
         [&] { Application::SetUrlHandler([&](const std::string&) { return handledBy = "outer", true; }); },
         [&] { Application::SetUrlHandler([&](const std::string&) { return handledBy = "inner", true; }); },
         [&] {
             // Reset before each opening, so a name left by the previous reading cannot pass for a
             // handler that ran now.
             handledBy = "nobody";
             Application::OpenURL("https://example.org");
             return handledBy;
         },
         "nobody"},
        {"data directory", [&] { DataDir::Set(Dir("outer")); }, [&] { DataDir::Set(Dir("inner")); },
         [] { return DataDir::Get(); }, Dir("quorvalin")},
        {"preferences", [] { Prefs::SetInt("Cash", 5); }, [] { Prefs::SetInt("Cash", 9); },
         [] { return std::to_string(Prefs::GetInt("Cash", -1)); }, "-1"},
    };
    LogCapture quiet;  // the quit requests and unhandled links log
    for (const Case& c : cases) {
        // Each row gets its own outer engine, so no setting carries over to the next row.
        Engine outer;
        c.setOuter();
        const std::string outerValue = c.read();
        // Guards the row itself: if setOuter had no effect, the later comparisons would hold
        // without proving anything.
        EXPECT_NE(outerValue, c.fresh) << c.what;
        {
            Engine inner;
            EXPECT_EQ(c.read(), c.fresh) << c.what << " of a new engine";
            c.setInner();
        }
        // The inner engine is gone here. For dpi the outer reads 160, the inner starts at 96 and
        // sets 300, and this reading must be 160 again.
        EXPECT_EQ(c.read(), outerValue) << c.what << " of the outer engine after the inner one";
        { Engine shortLived; }
        EXPECT_EQ(c.read(), outerValue) << c.what << " after a short-lived engine";
    }
}

TEST_F(PlatformState, PreferencesOpenedFromAFileOutliveTheirEngineAndANestedEngineNeverWritesThere) {
    const std::string file = Dir("prefs.db");
    {
        Engine game;
        ASSERT_TRUE(Prefs::Open(file));
        Prefs::SetInt("Activity", 3);
        {
            Engine scratch;  // in memory
            Prefs::SetInt("Activity", 99);
            Prefs::SetInt("Scratch", 1);
        }
        Prefs::SetInt("Cash", 250);
        // The nested engine wrote 99 to the same key in its own store, so 3 shows the file's store
        // was current again.
        EXPECT_EQ(Prefs::GetInt("Activity"), 3);
    }
    Engine next;  // the next start of the game
    EXPECT_FALSE(Prefs::HasKey("Activity")) << "not opened yet: a fresh in-memory store";
    ASSERT_TRUE(Prefs::Open(file));
    // The exact list also proves that the nested engine's "Scratch" key never reached the file.
    EXPECT_EQ(Prefs::Store().All(), (std::vector<std::pair<std::string, int>>{{"Activity", 3}, {"Cash", 250}}));
}

TEST_F(PlatformState, AStoreThatCannotOpenIsReportedAndReadsFallBack) {
    Engine engine;
    LogCapture log;
    // The fixture creates only the scratch folder itself, so the parent folders of this path do
    // not exist.
    EXPECT_FALSE(Prefs::Open(Dir("missing/folder/prefs.db")));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(Prefs::GetInt("Cash", 7), 7);
}

TEST_F(PlatformState, WithoutAnEngineReadsGiveTheDefaultsAndChangesAreProgrammerBugs) {
    // A leftover engine would answer the reads below with its own state, so the test stops here if
    // there is one.
    ASSERT_FALSE(Engine::HasCurrent());
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Prefs::GetInt("Cash", 4), 4);
    EXPECT_FALSE(Prefs::HasKey("Cash"));
    EXPECT_EQ(DataDir::Get(), Dir("quorvalin"));
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"Screen::SetSize", [] { Screen::SetSize(1, 1); }},
        {"Application::Quit", [] { Application::Quit(); }},
        {"Application::SetUrlHandler", [] { Application::SetUrlHandler(nullptr); }},
        {"DataDir::Set", [] { DataDir::Set("/tmp"); }},
        {"Prefs::SetInt", [] { Prefs::SetInt("Cash", 1); }},
        {"Prefs::Open", [] { Prefs::Open(":memory:"); }},
    };
    // In a debug build each write runs in a child process that must die with "engine" in its error
    // output. With NDEBUG the macro just runs the write in this process, which is what gives the
    // check below its meaning.
    for (auto& [what, write] : writes) EXPECT_DEBUG_DEATH(write(), "engine") << what;
    EXPECT_EQ(Screen::width(), 1280) << "in release a change without an engine is dropped";
}

}  // namespace
