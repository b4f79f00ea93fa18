// A countdown's last ten seconds tick once each; a clock that stops or restarts ticks afresh.
#include "game/missions/CountdownTicks.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/missions/Timer.h"

using namespace engine;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

// Counts ticks by the one-shots the source starts: each lasts a tenth of a second.
class CountdownTicksTest : public ::testing::Test {
protected:
    // The clip is 4800 samples at 48000 per second, or 0.1 s, so one tick has fallen silent long
    // before the next is due. Playing on awake is switched off so that the source is heard only
    // for ticks, and one frame runs before a test starts the clock.
    CountdownTicksTest() {
        InstallAudio(engine, nullptr);
        GameObject* clock = engine.CreateGameObject("Clock");
        timer = clock->AddComponent<Timer>();
        source = clock->AddComponent<AudioSource>();
        source->playOnAwake = false;
        ticks = clock->AddComponent<CountdownTicks>();
        ticks->TickClip = AudioClip::FromSamples("tick", 1, 48000, std::vector<int16_t>(4800, 100));
        engine.Frame(kFrame);
    }
    // Runs the clock for `seconds`, counting the frames on which a new tick started.
    int TicksOver(float seconds) {
        // Counts changes from silent to playing, comparing the source before and after each frame.
        // A tick sounding over several frames therefore counts once, but two ticks closer together
        // than the clip's length would count as one.
        int count = 0;
        for (float t = 0; t < seconds; t += kFrame) {
            bool before = source->isPlaying();
            engine.Frame(kFrame);
            if (source->isPlaying() && !before) ++count;
        }
        return count;
    }
    Engine engine;
    Timer* timer;
    AudioSource* source;
    CountdownTicks* ticks;
};

TEST_F(CountdownTicksTest, TheLastTenSecondsTickOnceEachAndNoneBefore) {
    // From 15 s, 4.9 s leaves 10.1 and 0.2 s more leaves 9.9, so exactly one tick falls in the
    // second stretch.
    timer->TotalTime = 15;
    timer->StartTimer(true);
    EXPECT_EQ(TicksOver(4.9f), 0) << "15 to 10.1 seconds left";
    EXPECT_EQ(TicksOver(0.2f), 1) << "entering the tenth second from the end";
    EXPECT_EQ(TicksOver(10.5f), 9) << "9 left down to 1 left; the end itself is the timer's";
}

TEST_F(CountdownTicksTest, AShortOrRestartedClockTicksOnlyWhatRemains) {
    timer->TotalTime = 3;
    timer->StartTimer(true);
    EXPECT_EQ(TicksOver(3.5f), 2) << "2 left and 1 left; the start at 3 is not a tick";
    // Restarting puts the clock back at 3, and 1.5 s of running crosses only the 2-second mark.
    timer->StartTimer(true);
    EXPECT_EQ(TicksOver(1.5f), 1);
    timer->StartTimer(false);
    EXPECT_EQ(TicksOver(3), 0) << "a stopped clock is quiet";
}

TEST_F(CountdownTicksTest, WithoutATimerBesideItItSaysSoOnceAndStaysQuiet) {
    LogCapture log;
    GameObject* lone = engine.CreateGameObject("Lone");
    lone->AddComponent<CountdownTicks>();
    // Two frames run so that a warning repeated every frame would be counted twice.
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_EQ(log.Count("[warning] CountdownTicks on 'Lone' needs a Timer and an AudioSource on its object; it stays silent"), 1);
}

}  // namespace
