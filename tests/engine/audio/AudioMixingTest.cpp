// Sources through a device mixer: gains, panning, volume and the hand-over to the device thread.
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60;

// A device without a thread: the test pulls the mix itself.
class ManualDevice : public AudioDevice {
public:
    // Returns the mixer by reference, so the audio service and the test work on the same voices.
    VoiceMixer& mixer() override { return mixer_; }
    const std::string& description() const override { return name_; }

private:
    // The same rate as Tone, so samples reach the output without resampling and levels can be
    // compared exactly.
    VoiceMixer mixer_{48000};
    std::string name_ = "manual";
};

// A constant signal: 16384 / 32768 is 0.5, so the level heard is 0.5 times the gains, wherever in
// the clip it is measured.
std::shared_ptr<AudioClip> Tone(float seconds = 1) {
    return AudioClip::FromSamples("tone", 1, 48000, std::vector<int16_t>(size_t(seconds * 48000), 16384));
}

// Sets up one listener and one source on a device that mixes only when the test asks. Tests change
// a setting, run a frame to hand it to the mixer, then read Level.
class DeviceAudio : public ::testing::Test {
protected:
    DeviceAudio() {
        auto d = std::make_unique<ManualDevice>();
        // Taken before the move, because the unique_ptr is empty afterwards. The test keeps a
        // plain pointer and does not own the device.
        device = d.get();
        InstallAudio(engine, std::move(d));
        listener = engine.CreateGameObject("Camera")->AddComponent<AudioListener>();
        source = engine.CreateGameObject("Speaker")->AddComponent<AudioSource>();
        source->clip = Tone();
    }
    // Mixes four stereo frames and returns the last one: samples 6 and 7 are its left and right.
    // Each call also moves the playing voices four frames on.
    std::pair<float, float> Level() {
        std::vector<float> out(2 * 4);
        device->mixer().Mix(out.data(), 4);
        return {out[6], out[7]};
    }
    Engine engine;
    ManualDevice* device;
    AudioListener* listener;
    AudioSource* source;
};

TEST_F(DeviceAudio, A2DSourcePlaysAtItsVolumeTimesTheGlobalVolume) {
    source->volume = 0.5f;
    AudioListener::setVolume(0.5f);
    source->Play();
    engine.Frame(kDt);
    auto [l, r] = Level();
    // Half-scale tone times source volume times global volume: 0.125 in both channels.
    EXPECT_FLOAT_EQ(l, 0.5f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(r, l);
    source->mute = true;
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(Level().first, 0);
}

TEST_F(DeviceAudio, A3DSourceIsPannedAndFadesWithDistanceFromTheListener) {
    source->spatialBlend = 1;
    source->transform()->setPosition({4, 0, 0});  // to the listener's right, 4 m away
    source->Play();
    engine.Frame(kDt);
    auto [l, r] = Level();
    // The gain is minDistance / distance, 1 / 4, so the half-scale tone arrives at 0.125.
    EXPECT_FLOAT_EQ(r, 0.5f / 4) << "inverse distance beyond minDistance 1";
    EXPECT_FLOAT_EQ(l, 0) << "fully to the right";

    listener->transform()->setEulerAngles({0, 180, 0});  // turned round: now on the left
    engine.Frame(kDt);
    std::tie(l, r) = Level();
    EXPECT_FLOAT_EQ(l, 0.5f / 4);
    // A half turn computed in floats leaves a tiny remainder, so this side is near zero rather
    // than exactly zero.
    EXPECT_NEAR(r, 0, 1e-6);

    // Without spatial blend neither the distance nor the listener's direction counts, and the full
    // 0.5 returns on both sides.
    source->spatialBlend = 0;
    engine.Frame(kDt);
    std::tie(l, r) = Level();
    EXPECT_FLOAT_EQ(l, 0.5f);
    EXPECT_FLOAT_EQ(r, 0.5f);
}

TEST_F(DeviceAudio, PauseAndStopReachTheMixer) {
    source->Play();
    engine.Frame(kDt);
    EXPECT_GT(Level().first, 0);
    source->Pause();
    engine.Frame(kDt);
    EXPECT_EQ(Level().first, 0);
    source->UnPause();
    engine.Frame(kDt);
    EXPECT_GT(Level().first, 0);
    source->Stop();
    // No frame runs between Stop and this check: the voice leaves the mixer at once.
    EXPECT_EQ(device->mixer().voiceCount(), 0u);
}

TEST_F(DeviceAudio, FinishedVoicesAreReleasedOnTheMainThread) {
    source->clip = Tone(0.01f);
    source->PlayOneShot(Tone(0.01f));
    source->Play();
    // Play and PlayOneShot each add a voice immediately, before a frame has run.
    EXPECT_EQ(device->mixer().voiceCount(), 2u);
    std::vector<float> out(2 * 1024);
    device->mixer().Mix(out.data(), 1024);  // more than both clips
    // The mix has run both voices to their end; the engine frame on the main thread is what clears
    // them from the table.
    engine.Frame(kDt);
    EXPECT_EQ(device->mixer().voiceCount(), 0u);
}

TEST_F(DeviceAudio, EachBusScalesOnlyItsOwnSourcesUnderTheMasterFromTheFrameItChanges) {
    AudioService& audio = *engine.GetService<AudioService>();
    source->bus = AudioBus::Effects;
    source->Play();
    auto* music = engine.CreateGameObject("Music")->AddComponent<AudioSource>();
    music->bus = AudioBus::Music;
    music->clip = Tone();
    music->Play();
    // The expected level is 0.5 times bus volume times master. Effects at 0.5 under master 0.5
    // gives 0.125, while music, with its bus at 1, gives 0.25. The UI and Voice rows change
    // neither source.
    struct Case {
        AudioBus bus;
        float volume, master, expectEffects, expectMusic;  // expected levels: each source alone is 0.5
    } cases[] = {
        {AudioBus::Music, 0, 1, 0.5f, 0},        {AudioBus::Music, 0.5f, 1, 0.5f, 0.25f},
        {AudioBus::Effects, 0, 1, 0, 0.5f},      {AudioBus::UI, 0, 1, 0.5f, 0.5f},
        {AudioBus::Voice, 0, 1, 0.5f, 0.5f},     {AudioBus::Effects, 0.5f, 0.5f, 0.125f, 0.25f},
        {AudioBus::Music, 2, 1, 0.5f, 0.5f},     // clamped to 1
    };
    for (const Case& c : cases) {
        // Bus volumes persist between cases, so they go back to 1 before the case sets its own.
        for (int b = 0; b < kAudioBusCount; ++b) audio.setBusVolume(AudioBus(b), 1);
        audio.setBusVolume(c.bus, c.volume);
        audio.setVolume(c.master);
        engine.Frame(kDt);
        // Level hears the sum of the voices, so one source is muted while the other is measured.
        music->mute = true;
        engine.Frame(kDt);
        EXPECT_FLOAT_EQ(Level().first, c.expectEffects) << "bus " << int(c.bus) << " at " << c.volume;
        music->mute = false;
        source->mute = true;
        engine.Frame(kDt);
        EXPECT_FLOAT_EQ(Level().first, c.expectMusic) << "bus " << int(c.bus) << " at " << c.volume;
        source->mute = false;
    }
}

// Requests are held per requester id, and the music stays lowered until the last id is released.
// The level moves between 1 and 0.3 over 0.4 s.
TEST_F(DeviceAudio, MusicDucksWhileAnyRequestHoldsAndFadesBackWhenTheLastGoes) {
    AudioService& audio = *engine.GetService<AudioService>();
    source->bus = AudioBus::Music;
    source->loop = true;  // the clock runs past the tone's second
    source->Play();
    auto* effect = engine.CreateGameObject("Effect")->AddComponent<AudioSource>();
    effect->clip = Tone();
    audio.RequestDuck(1);
    audio.RequestDuck(2);
    audio.RequestDuck(1);  // the same requester again: still one request
    for (int i = 0; i < 12; ++i) engine.Frame(kDt);  // 0.2 s of the 0.4 s fade
    // Half of the 0.7 drop is done: 1 - 0.35 = 0.65.
    EXPECT_NEAR(audio.duckLevel(), 1 - 0.7f * 0.5f, 1e-3) << "halfway down";
    // Another 0.5 s, more than the 0.2 s the fade still needs.
    for (int i = 0; i < 30; ++i) engine.Frame(kDt);
    EXPECT_FLOAT_EQ(Level().first, 0.5f * 0.3f) << "down to the ducked volume";
    effect->Play();
    // With the music muted, Level measures the effect alone, which stays on its default bus.
    source->mute = true;
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(Level().first, 0.5f) << "effects are not ducked";
    source->mute = false;
    effect->Stop();

    // One release is enough for requester 1 although it asked twice.
    audio.ReleaseDuck(1);
    for (int i = 0; i < 30; ++i) engine.Frame(kDt);
    EXPECT_TRUE(audio.ducked()) << "the other request still holds";
    audio.ReleaseDuck(2);
    for (int i = 0; i < 30; ++i) engine.Frame(kDt);
    EXPECT_FLOAT_EQ(Level().first, 0.5f);
}

TEST_F(DeviceAudio, ASecondListenerIsReportedOnce) {
    LogCapture log;
    engine.CreateGameObject("Other")->AddComponent<AudioListener>();
    engine.CreateGameObject("Third")->AddComponent<AudioListener>();
    // The warning comes when the second listener appears and names the one in use; the third adds
    // no further line.
    EXPECT_THAT(log.Lines(), ::testing::ElementsAre("[warning] Audio: 2 audio listeners are enabled; the one on 'Camera' is used"));
}

// SDL's dummy driver runs a real device thread without sound hardware.
TEST(SdlAudio, TheDeviceThreadPullsTheMixWhileSourcesPlay) {
    // Must be set before InstallAudio, because SDL reads the variable when its audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    LogCapture log;
    InstallAudio(engine, true);
    auto* audio = engine.GetService<AudioService>();
    if (audio->silent()) GTEST_SKIP() << "no SDL dummy audio driver: " << ::testing::PrintToString(log.Lines());
    EXPECT_THAT(log.Lines(), ::testing::ElementsAre("[info] Audio: SDL audio device (dummy, 48000 Hz stereo)"));
    auto* source = engine.CreateGameObject("Speaker")->AddComponent<AudioSource>();
    source->clip = Tone(0.1f);
    source->Play();
    // The deadline keeps the test from hanging if the device thread never pulls a mix.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // 4800 frames are 0.1 s at 48 kHz, the whole length of the tone.
    while (audio->mixer()->framesMixed() < 4800 && std::chrono::steady_clock::now() < until) {
        engine.Frame(kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(audio->mixer()->framesMixed(), 4800u);
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlAudio, WhenNoDeviceOpensTheSilentBackendTakesOverWithOneWarning) {
    // A driver name SDL does not have makes the start fail on any machine.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine engine;
    LogCapture log;
    InstallAudio(engine, true);
    // Install has already tried the driver, so the variable is cleared before the checks and
    // cannot affect later tests.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(engine.GetService<AudioService>()->silent());
    ASSERT_EQ(log.Lines().size(), 1u);
    // The reason in the middle is SDL's own text, so only the start and end of the line are
    // compared.
    EXPECT_THAT(log.Lines()[0], ::testing::StartsWith("[warning] Audio: SDL audio did not start: "));
    EXPECT_THAT(log.Lines()[0], ::testing::EndsWith("; sounds are silent"));
}

}  // namespace
}  // namespace engine
