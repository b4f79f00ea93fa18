// The menu's surviving music and a level's own: the level's takes over, a menu brings the
// menu's back; the stored bus volumes reach the audio in the frame they change.
#include <gtest/gtest.h>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "game/frontend/AudioPreferences.h"
#include "game/frontend/BGM.h"
#include "game/frontend/GameplayMusicPerLevel.h"

using namespace engine;
using namespace game;

namespace {

// One second of sound: 48000 samples at 48000 per second. The tests run only a few frames of 1/60
// s, so a source that has stopped was stopped by something else, not by reaching the end of its
// clip.
std::shared_ptr<AudioClip> Tune() { return AudioClip::FromSamples("tune", 1, 48000, std::vector<int16_t>(48000, 1000)); }

class MusicHandOver : public ::testing::Test {
protected:
    MusicHandOver() {
        // The BGM instance outlives a single test, so it is reset on both sides. The destructor's
        // body runs before the engine member is destroyed, so the instance is let go while its
        // engine still exists.
        BGM::ResetInstance();
        InstallAudio(engine, nullptr);
    }
    ~MusicHandOver() override { BGM::ResetInstance(); }
    AudioSource* MusicObject(const std::string& name) {
        GameObject* o = engine.CreateGameObject(name);
        // The object stays inactive until the clip and loop flag are set, since activation is what
        // starts the source; nothing here calls play.
        o->SetActive(false);
        o->AddComponent<BGM>();
        auto* s = o->AddComponent<AudioSource>();
        s->clip = Tune();
        s->loop = true;
        o->SetActive(true);
        return s;
    }
    Engine engine;
};

TEST_F(MusicHandOver, ALevelsMusicStopsTheMenusAndTheNextMenuPlaysItAgain) {
    AudioSource* menu = MusicObject("Music");
    engine.Frame(1.0f / 60);
    ASSERT_TRUE(menu->isPlaying());

    GameObject* level = engine.CreateGameObject("LevelMusic");
    auto* levelSource = level->AddComponent<AudioSource>();
    // With playOnAwake off, the level's source can only be playing because PlayThisAudio started
    // it.
    levelSource->playOnAwake = false;
    level->AddComponent<GameplayMusicPerLevel>()->PlayThisAudio(Tune());
    EXPECT_TRUE(levelSource->isPlaying());
    EXPECT_FALSE(menu->isPlaying()) << "one music at a time";

    // With the level's music gone, a second BGM object arrives as it would with the next menu
    // scene. The copy is the one that must give way: the pointer to the first source is still used
    // below and exactly one BGM may remain.
    engine.Destroy(level);
    MusicObject("Music copy");  // the next menu scene's copy
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(menu->isPlaying());
    EXPECT_EQ(engine.FindObjectsOfType<BGM>().size(), 1u);
}

TEST_F(MusicHandOver, StoredBusVolumesApplyAtInstallAndInTheFrameTheyChangeAndDamagedOnesAreDefaults) {
    Prefs::SetInt("MusicVolume", 40);
    Prefs::SetInt("UIVolume", 250);  // out of range (a damaged store): the default, stored back
    Prefs::SetInt("VoiceVolume", -3);
    // The capture starts before the install so that the warnings of the first read are counted.
    // The frame that follows must not repeat them.
    LogCapture log;
    InstallAudioPreferences(engine);
    AudioService& audio = *engine.GetService<AudioService>();
    EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Music), 0.4f);
    EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Effects), 1.0f) << "absent is full";
    EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::UI), 1.0f);
    EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Voice), 1.0f);
    EXPECT_EQ(Prefs::GetInt("VoiceVolume"), 100);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(log.Count("[warning] setting VoiceVolume = -3 is outside 0..100; using its default 100"), 1);
    EXPECT_EQ(log.Count("[warning] setting UIVolume = 250 is outside 0..100; using its default 100"), 1);

    // Zero is inside 0..100, so it means silence and is not replaced by the default of 100. One
    // frame is enough to carry it to the bus, and Music keeps its 40 / 100 = 0.4.
    Prefs::SetInt("EffectsVolume", 0);
    engine.Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Effects), 0.0f);
    EXPECT_FLOAT_EQ(audio.gain(AudioBus::Music), 0.4f);
}

}  // namespace
