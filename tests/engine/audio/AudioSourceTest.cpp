/*
 * Checks the playback clock and state of AudioSource without a sound device. Playback advances by
 * engine frames of 1/60 s, so the tests measure clip lengths by counting frames until isPlaying
 * turns false. The shared fixture installs the silent backend and one source with a half-second
 * clip, which lasts 30 frames at normal pitch. Other tests create their own Engine to cover the
 * volume's lifetime and playing without installed audio.
 */
#include "engine/audio/AudioSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {

constexpr float kSourceDt = 1.0f / 60;

// The sample count is seconds times rate, so the length in seconds is the same at any rate.
std::shared_ptr<AudioClip> Clip(double seconds, int rate = 48000) {
    return AudioClip::FromSamples("beep", 1, rate, std::vector<int16_t>(size_t(seconds * rate), 1000));
}

class SilentAudio : public ::testing::Test {
protected:
    SilentAudio() {
        RegisterAudioTypes();
        InstallAudio(engine, false);
        source = engine.CreateGameObject("Speaker")->AddComponent<AudioSource>();
        // Assigned after the component was added to an active object, so nothing plays until a
        // test calls Play.
        source->clip = Clip(0.5);
    }
    // Frames until the source stops playing (at most limit).
    int FramesPlaying(int limit = 1000) {
        int n = 0;
        // The limit ends the loop for a source that never stops, such as a looping one. The frame
        // in which the sound ends is counted.
        while (source->isPlaying() && n < limit) {
            engine.Frame(kSourceDt);
            ++n;
        }
        return n;
    }
    Engine engine;
    AudioSource* source;
};

TEST_F(SilentAudio, IsPlayingLastsTheClipsLengthAtItsPitch) {
    struct Case {
        // Frames are 30 / pitch: pitch 2 gives 15 and pitch 0.5 gives 60. Pitch 7 is held at 3 and
        // gives 10, like the case before it.
        float pitch;
        int frames;
    } cases[] = {{1, 30}, {2, 15}, {0.5f, 60}, {3, 10}, {7, 10}};  // pitch is limited to 3
    for (auto& c : cases) {
        source->pitch = c.pitch;
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(FramesPlaying(), c.frames) << "pitch " << c.pitch;
        EXPECT_EQ(source->time, 0) << "a finished source rewinds";
    }
}

TEST_F(SilentAudio, CountsUnscaledTimeSoTimeScaleZeroDoesNotStopSound) {
    // Game time stands still, yet the clip must still end after its usual 30 frames.
    Time::setTimeScale(0);
    source->Play();
    EXPECT_EQ(FramesPlaying(), 30);
}

TEST_F(SilentAudio, PlayingFromUpdateCountsFromTheNextFrame) {
    struct Player : Component {
        void Update() override {
            // Starts once, from inside the first frame, whose own time step must not be taken off
            // the clip.
            if (Time::frameCount() == 1) GetComponent<AudioSource>()->Play();
        }
    };
    source->gameObject()->AddComponent<Player>();
    int lastPlaying = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        engine.Frame(kSourceDt);
        if (source->isPlaying()) lastPlaying = frame;
    }
    // Counting frame 1 as well would end the sound a frame early, and the last playing frame would
    // be 29.
    EXPECT_EQ(lastPlaying, 30) << "played in frame 1's Update, done 0.5 s later at frame 31";
}

TEST_F(SilentAudio, ASourceActivatedWhileASceneLoadsCountsFromTheNextFrame) {
    // The object starts inactive, so its source waits for Activate and the clip can be set first.
    GameObject* go = engine.CreateGameObject("Loaded", nullptr, nullptr, true);
    auto* loaded = go->AddComponent<AudioSource>();
    loaded->clip = Clip(0.5);
    // The hook runs during every frame's scene-load phase; the frame check makes it activate the
    // object just once.
    engine.AddHook(FramePhase::SceneLoad, [&] {
        if (Time::frameCount() == 1) engine.Activate(go);
    });
    int lastPlaying = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        engine.Frame(kSourceDt);
        if (loaded->isPlaying()) lastPlaying = frame;
    }
    // Same rule as for Play in Update: the frame that starts the sound does not use any of it up.
    EXPECT_EQ(lastPlaying, 30);
}

TEST_F(SilentAudio, PauseHoldsTheClockAndUnPauseGoesOn) {
    source->Play();
    for (int i = 0; i < 10; ++i) engine.Frame(kSourceDt);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // Fifty frames would outlast the clip if the clock kept running during the pause.
    for (int i = 0; i < 50; ++i) engine.Frame(kSourceDt);
    EXPECT_NEAR(source->time, 10 * kSourceDt, 1e-5);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // Ten of the 30 frames were used before the pause, which leaves 20.
    EXPECT_EQ(FramesPlaying(), 20);
}

TEST_F(SilentAudio, ALoopingSourcePlaysOnAndItsTimeWraps) {
    source->loop = true;
    source->Play();
    for (int i = 0; i < 40; ++i) engine.Frame(kSourceDt);
    EXPECT_TRUE(source->isPlaying());
    // After 40 frames the 30-frame clip has wrapped once and stands ten frames in.
    EXPECT_NEAR(source->time, 10 * kSourceDt, 1e-5);
    // Clearing loop while playing lets the current pass finish: 20 frames are left.
    source->loop = false;
    EXPECT_EQ(FramesPlaying(), 20);
}

TEST_F(SilentAudio, StopEndsPlaybackAtOnceAndPlayRestartsFromTheBeginning) {
    source->Play();
    for (int i = 0; i < 20; ++i) engine.Frame(kSourceDt);
    // Play on a source that is already playing starts it over, so the 20 frames heard so far do
    // not count.
    source->Play();
    EXPECT_EQ(source->time, 0);
    EXPECT_EQ(FramesPlaying(), 30);
    source->Play();
    engine.Frame(kSourceDt);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time, 0);
}

TEST_F(SilentAudio, WritingTimeSeeks) {
    source->Play();
    source->time = 0.4f;
    // From 0.4 s there is 0.1 s left of the clip, or 6 frames.
    EXPECT_EQ(FramesPlaying(), 6);
}

TEST_F(SilentAudio, OneShotsPlayOnTopAndCountAsPlaying) {
    source->Play();
    source->PlayOneShot(Clip(1.0));
    // isPlaying covers the clip and its one-shots together, so the longer sound decides: 1 s is 60
    // frames.
    EXPECT_EQ(FramesPlaying(), 60) << "the one-shot outlasts the clip";
    source->PlayOneShot(Clip(1.0));
    source->PlayOneShot(Clip(0.1));
    engine.Frame(kSourceDt);
    source->Stop();
    EXPECT_FALSE(source->isPlaying()) << "Stop ends one-shots too";
}

TEST_F(SilentAudio, DisablingTheSourceOrItsObjectStopsIt) {
    source->Play();
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->setEnabled(true);  // playOnAwake: plays again when enabled
    EXPECT_TRUE(source->isPlaying());
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    engine.Destroy(source->gameObject());
    // A frame runs after Destroy before the count is read, so that the service has let go of the
    // source.
    engine.Frame(kSourceDt);
    EXPECT_EQ(engine.GetService<AudioService>()->trackedCount(), 0u);
}

TEST_F(SilentAudio, PlayOnAwakePlaysTheClipWhenTheObjectBecomesActive) {
    // Created inactive so that the clips and the playOnAwake flag are in place before activation
    // looks at them.
    GameObject* go = engine.CreateGameObject("Music", nullptr, nullptr, true);
    auto* music = go->AddComponent<AudioSource>();
    music->clip = Clip(0.2);
    auto* quiet = go->AddComponent<AudioSource>();
    quiet->clip = Clip(0.2);
    quiet->playOnAwake = false;
    engine.Activate(go);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
}

// Repeated calls for the same reason add no line: the three calls without a clip give one warning,
// the two while disabled give another.
TEST_F(SilentAudio, PlayingNothingOrWhileDisabledWarnsOncePerSourceAndPlaysNothing) {
    LogCapture log;
    source->clip.reset();
    source->Play();
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    source->clip = Clip(0.5);
    source->setEnabled(false);
    source->Play();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_THAT(log.Lines(), ::testing::ElementsAre("[warning] Audio: AudioSource on 'Speaker' has no clip to play",
                                                    "[warning] Audio: AudioSource on 'Speaker' cannot play while disabled"));
}

TEST_F(SilentAudio, AnEmptyClipFromABadFilePlaysAsSilenceAndIsNotPlaying) {
    // The clip pointer is set but holds no samples, unlike the null clip in the test before.
    source->clip = AudioClip::FromSamples("broken", 1, 44100, {});
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudio, TheGlobalVolumeIsClampedAndBelongsToTheEngine) {
    EXPECT_EQ(AudioListener::volume(), 1);
    AudioListener::setVolume(0.25f);
    EXPECT_EQ(AudioListener::volume(), 0.25f);
    AudioListener::setVolume(3);
    // Values outside 0 to 1 are pulled to the nearer end: 3 becomes 1 and -1 becomes 0.
    EXPECT_EQ(AudioListener::volume(), 1);
    AudioListener::setVolume(-1);
    EXPECT_EQ(AudioListener::volume(), 0);
}

TEST(AudioVolume, EachEngineStartsAtFullVolume) {
    {
        // The inner scope destroys the first engine before the second exists, so a volume kept in
        // a plain static would show up as 0.25 below.
        Engine first;
        InstallAudio(first, false);
        AudioListener::setVolume(0.25f);
    }
    Engine second;
    InstallAudio(second, false);
    EXPECT_EQ(AudioListener::volume(), 1);
}

TEST_F(SilentAudio, EventListsCanDriveASourceByMethodName) {
    const TypeInfo* t = TypeRegistry::Get().Find("AudioSource");
    ASSERT_TRUE(t);
    for (const char* field : {"clip", "volume", "pitch", "loop", "spatialBlend", "playOnAwake", "time"})
        EXPECT_TRUE(t->FindField(field)) << field;
    // Tries the methods registered under the name and calls the first that accepts the value. It
    // returns false if the name is unknown or no overload fits.
    auto call = [&](const char* name, Value v = Value::None()) {
        for (const MethodInfo* m : t->FindMethods(name))
            if (m->Accepts(v)) return m->call(static_cast<Object*>(source), v), true;
        return false;
    };
    ASSERT_TRUE(call("Play"));
    EXPECT_TRUE(source->isPlaying());
    ASSERT_TRUE(call("Stop"));
    EXPECT_FALSE(source->isPlaying());
    Value shot;
    // The kind tells Accepts which member of the value to look at, so it is set together with the
    // asset.
    shot.kind = ArgKind::Asset;
    shot.asset = Clip(0.1);
    ASSERT_TRUE(call("PlayOneShot", shot));
    EXPECT_TRUE(source->isPlaying());
}

TEST(AudioWithoutInstall, PlayInstallsTheSilentBackendWithOneInfoLine) {
    Engine engine;
    // The capture must start before Play, which is the call that installs the backend and logs.
    LogCapture log;
    auto* s = engine.CreateGameObject("Speaker")->AddComponent<AudioSource>();
    s->clip = Clip(0.1);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    ASSERT_TRUE(engine.GetService<AudioService>());
    EXPECT_TRUE(engine.GetService<AudioService>()->silent());
    EXPECT_THAT(log.Lines(), ::testing::ElementsAre("[info] Audio: not installed; using the silent backend"));
    // 0.1 s is six frames, so the backend installed on demand also keeps the clock running.
    for (int i = 0; i < 6; ++i) engine.Frame(kSourceDt);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace engine
