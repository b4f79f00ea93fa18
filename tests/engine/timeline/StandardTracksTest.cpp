/*
 * Covers the built-in animation and audio tracks. The animation track samples overlapping clips
 * and blends their bone poses by weight onto the bound Animator's hierarchy. The audio track
 * drives a source component through reflection, setting its sound, volume and start time and
 * calling Play and Stop as playback enters and leaves clips.
 */
#include <gtest/gtest.h>

#include "TimelineTestKit.h"
#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"

using namespace engine;
using namespace tltest;

namespace {
std::shared_ptr<AnimationClip> Turn(float degrees) {
    auto clip = std::make_shared<AnimationClip>();
    BoneCurve c;
    c.bone = "Head";
    c.rotations = {{0, math::Euler({0, 0, 0})}, {1, math::Euler({0, degrees, 0})}};
    clip->curves = {c};
    clip->length = 1;
    return clip;
}

float Yaw(Transform* t) {
    float y = t->localEulerAngles().y;
    // Maps angles above 180 to negative ones, so a turn of -90 stored as 270 reads as -90.
    return y > 180 ? y - 360 : y;
}

// Stands in for the audio library's AudioSource: the same registered fields and methods.
class FakeAudioSource : public Component {
public:
    std::shared_ptr<Asset> clip;
    float volume = 1;
    float time = 0;
    bool loop = false;
    bool playing = false;
    // Counts starts, which exposes a track that calls Play again every frame.
    int plays = 0;
    void Play() {
        playing = true;
        ++plays;
    }
    void Stop() { playing = false; }
};
class Sound : public Asset {};
}  // namespace

TEST(AnimationTrack, PosesTheBoundAnimatorsBonesBlendingOverlappingClips) {
    DirectorScene s;
    GameObject* hero = s.engine.CreateGameObject("Hero");
    Transform* head = s.engine.CreateGameObject("Head", hero->transform())->transform();
    auto* animator = hero->AddComponent<Animator>();
    TimelineClip left = Clip(0, 2, 0, 1);
    left.animation = Turn(-90);
    // Starting one second in puts the clip at its final key, so the pose is constant and only the
    // blend weights vary.
    left.clipIn = 1;  // holds its last key: -90
    TimelineClip right = Clip(1, 2, 1, 0);
    right.animation = Turn(90);
    right.clipIn = 1;
    s.asset->tracks = {Track("Hero", "Animation", {left, right})};
    s.asset->duration = 3;
    s.director->SetGenericBinding("Hero", animator);
    s.director->Play();
    s.Seconds(0.5f);
    EXPECT_NEAR(Yaw(head), -90, 0.5f);
    s.Seconds(1.0f);  // 1.5 s: both at weight 0.5
    // Left weighs (2 - 1.5) / 1 and right (1.5 - 1) / 1, so -90 and 90 cancel out.
    EXPECT_NEAR(Yaw(head), 0, 0.5f);
    s.Seconds(1.0f);
    EXPECT_NEAR(Yaw(head), 90, 0.5f);
}

TEST(AudioTrack, PlaysTheStrongestClipsSoundAtItsVolumeAndStopsOutsideClips) {
    // The engine doesn't know this class, so the track can reach it only through these registered
    // names.
    TypeRegistry::Get()
        .Component<FakeAudioSource>("AudioSource")
        .Field("clip", &FakeAudioSource::clip)
        .Field("volume", &FakeAudioSource::volume)
        .Field("time", &FakeAudioSource::time)
        .Field("loop", &FakeAudioSource::loop)
        .Method("Play", &FakeAudioSource::Play)
        .Method("Stop", &FakeAudioSource::Stop);
    TypeRegistry::Get().Asset<Sound>("Sound");
    DirectorScene s;
    auto* source = s.engine.CreateGameObject("Speaker")->AddComponent<FakeAudioSource>();
    TimelineClip boom = Clip(1, 2, 1, 0);
    boom.audio = std::make_shared<Sound>();
    boom.volume = 0.8f;
    s.asset->tracks = {Track("Speaker", "Audio", {boom})};
    s.asset->duration = 4;
    // Bound to the object, not the component, so the track has to find the source on it.
    s.director->SetGenericBinding("Speaker", source->gameObject());
    s.director->Play();
    s.Seconds(0.5f);
    EXPECT_FALSE(source->playing);
    s.Seconds(1.0f);
    EXPECT_TRUE(source->playing);
    EXPECT_EQ(source->clip, boom.audio);
    // At 1.5 s the 1 s ease-in is half done: 0.8 x 0.5 = 0.4.
    EXPECT_NEAR(source->volume, 0.4f, 0.01f) << "volume x ease-in weight";
    s.Seconds(1.0f);
    EXPECT_NEAR(source->volume, 0.8f, 1e-4f);
    s.Seconds(1.0f);
    EXPECT_FALSE(source->playing);
    // One start for the whole clip, although its volume changed on many frames.
    EXPECT_EQ(source->plays, 1);

    s.director->Play();
    s.director->setTime(2.5);  // a skip into the clip starts the sound where the clip is
    s.Frames(1);
    EXPECT_TRUE(source->playing);
    // The clip starts at 1 s, so a jump to 2.5 s is 1.5 s into the sound; the tolerance allows for
    // the frame that follows.
    EXPECT_NEAR(source->time, 1.5f, 0.05f);
    s.director->Stop();
    EXPECT_FALSE(source->playing);
}
