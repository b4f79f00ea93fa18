// The hero's movement sounds from the controller's steps: which moves sound, how loud a landing
// is, and the wind that follows flight.
#include "game/player/HeroSounds.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;
using namespace game;

namespace {

constexpr float kSoundFrame = 1.0f / 60;

// A device without a thread: the test pulls one frame of the mix to hear what started.
class ManualDevice : public AudioDevice {
public:
    // The mixer belongs to the device, and nothing pulls from it until a test calls Heard, so
    // sound advances only on request.
    VoiceMixer& mixer() override { return mixer_; }
    const std::string& description() const override { return name_; }

private:
    VoiceMixer mixer_{48000};
    std::string name_ = "manual";
};

// Each clip holds one constant level, so the mix's first frame says which ones started.
std::shared_ptr<AudioClip> Level(float level) {
    // One second of mono at the mixer's own 48000 rate. Levels must stay below 1, because 1 would
    // become 32768, one more than a 16-bit sample can hold. Truncation is small: 0.01 becomes 327,
    // or about 0.00998, inside the tests' tolerance.
    return AudioClip::FromSamples("level", 1, 48000, std::vector<int16_t>(48000, int16_t(level * 32768)));
}
// Spaced so that any sum of them is distinct: a jump and a landing together would read 0.11, not
// either one alone.
constexpr float kJump = 0.01f, kLand = 0.1f, kFlight = 0.5f;

class HeroSoundsTest : public ::testing::Test {
protected:
    HeroSoundsTest() {
        auto d = std::make_unique<ManualDevice>();
        // The raw pointer is taken before ownership moves to the engine; it serves the tests for
        // as long as the engine keeps the device.
        device = d.get();
        InstallAudio(engine, std::move(d));
        GameObject* hero = engine.CreateGameObject("Hero");
        auto* fx = hero->AddComponent<AudioSource>();
        // Neither source may start by itself, or the mix would hold sound that no step had caused.
        fx->playOnAwake = false;
        auto* wind = engine.CreateGameObject("Wind")->AddComponent<AudioSource>();
        wind->playOnAwake = false;
        sounds = hero->AddComponent<HeroSounds>();
        sounds->Effects.Reset(fx);
        sounds->Wind.Reset(wind);
        sounds->JumpClip = Level(kJump);
        sounds->LandClip = Level(kLand);
        sounds->FlightStartClip = Level(kFlight);
        sounds->WhooshClip = Level(0.2f);
    }
    // Pulls one stereo frame and returns its left value. This also moves the mix on by that frame.
    float Heard() {
        float out[2];
        device->mixer().Mix(out, 1);
        return out[0];
    }
    Engine engine;
    ManualDevice* device;
    HeroSounds* sounds;
};

// The flags and speed handed to Observe for one controller step; the fast-flight flag is left out
// because these cases pass false for it.
struct Step {
    bool jumped, grounded, flying;
    float verticalSpeed;
};

TEST_F(HeroSoundsTest, JumpsLandingsAndFlightStartsEachSoundOnceAndSmallDropsStayQuiet) {
    sounds->WhooshClip.reset();  // the one-shots alone
    // Every case opens with this step, since one HeroSounds serves them all and remembers the step
    // before.
    const Step ground{false, true, false, 0};
    // Landing volume comes from the falling speed of the step before touchdown. At 10 m/s it is
    // 0.4 + 0.6 * 6 / 10 = 0.76 of the clip, or 0.076; at 20 m/s the same sum would pass 1, and
    // the clip plays at full level. In the flight cases a second start would add another 0.5, and
    // the last one shows that a fall ending in flight makes no landing sound.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        float heard;
    } cases[] = {
        {"a jump", {ground, {true, false, false, 12}}, kJump},
        {"rising and falling without a jump", {ground, {false, false, false, 3}, {false, false, false, -2}, ground}, 0},
        {"a 10 m/s landing, between the quiet and the full one",
         {ground, {false, false, false, -10}, ground}, kLand * (0.4f + 0.6f * (10 - 4) / 10.0f)},
        {"a 20 m/s landing", {ground, {false, false, false, -20}, ground}, kLand},
        {"taking off into flight", {ground, {false, true, true, 0}, {false, true, true, 0}}, kFlight},
        {"falling into flight and out of it onto the ground",
         {ground, {false, false, false, -12}, {false, true, true, 0}, {false, true, false, 0}}, kFlight},
    };
    for (const Case& c : cases) {
        for (const Step& s : c.steps) sounds->Observe(s.jumped, s.grounded, s.flying, false, s.verticalSpeed);
        engine.Frame(kSoundFrame);
        EXPECT_NEAR(Heard(), c.heard, 1e-4) << c.what;
        // Stopping the source and running a frame empties the mix, so the next case does not hear
        // this one's tail.
        sounds->Effects->Stop();
        engine.Frame(kSoundFrame);
    }
}

// One second at each speed is enough for the volume to settle at its slow and then its fast level.
// After flight ends the source must keep playing while it fades: still on after 20 frames, about
// 0.33 s, and stopped after 80, about 1.33 s.
TEST_F(HeroSoundsTest, TheWindRisesWithFlightFasterWhenFastAndStopsOnceFadedAfterLanding) {
    AudioSource& wind = *sounds->Wind;
    for (int i = 0; i < 60; ++i) {
        sounds->Observe(false, true, true, false, 0);
        engine.Frame(kSoundFrame);
    }
    EXPECT_TRUE(wind.isPlaying());
    EXPECT_NEAR(wind.volume, sounds->WindSlowVolume, 1e-4);
    for (int i = 0; i < 60; ++i) {
        sounds->Observe(false, true, true, true, 0);
        engine.Frame(kSoundFrame);
    }
    EXPECT_NEAR(wind.volume, sounds->WindFastVolume, 1e-4);
    for (int i = 0; i < 20; ++i) {
        sounds->Observe(false, true, false, false, 0);
        engine.Frame(kSoundFrame);
    }
    EXPECT_TRUE(wind.isPlaying()) << "still fading out";
    for (int i = 0; i < 60; ++i) {
        sounds->Observe(false, true, false, false, 0);
        engine.Frame(kSoundFrame);
    }
    EXPECT_FALSE(wind.isPlaying());
}

}  // namespace
