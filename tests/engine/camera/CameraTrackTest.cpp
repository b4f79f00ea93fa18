/*
 * Plays a two-shot timeline on a camera brain and follows what the brain shows over time: a blend
 * into the first shot, a cut to the second, and the return to the gameplay camera. The track's
 * clips name their cameras by reference strings, which the director resolves to objects, and a
 * generic binding gives the track its brain.
 */
#include <gtest/gtest.h>

#include "CameraTestKit.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineModule.h"

using namespace engine;
using namespace camtest;

namespace {
TimelineClip Shot(float start, float duration, float easeIn, float easeOut, const char* reference) {
    TimelineClip c;
    c.start = start;
    c.duration = duration;
    c.easeIn = easeIn;
    c.easeOut = easeOut;
    c.reference = reference;
    return c;
}
}  // namespace

TEST(CameraTrack, ATimelineShowsItsShotsOnTheBoundBrainAndHandsBack) {
    CameraScene s;
    InstallTimeline(s.engine);
    s.Fixed("Gameplay", {0, 0, 0}, 10);
    VirtualCamera* wide = s.Fixed("Wide", {10, 0, 0}, 0);
    VirtualCamera* close = s.Fixed("Close", {20, 0, 0}, 0);
    auto asset = std::make_shared<TimelineAsset>();
    TimelineTrack t;
    t.name = "Camera";
    t.type = "Camera";
    t.clips = {Shot(0, 2, 1, 0, "WideShot"), Shot(2, 1, 0, 0, "CloseShot")};
    asset->tracks = {t};
    asset->duration = 4;
    GameObject* cut = s.engine.CreateGameObject("Cut");
    // Deactivated before the director is added, so that its asset, references and binding are all
    // in place when the object becomes active.
    cut->SetActive(false);
    auto* director = cut->AddComponent<PlayableDirector>();
    director->playOnAwake = false;
    director->playableAsset = asset;
    director->SetReferenceValue("WideShot", wide->gameObject());
    director->SetReferenceValue("CloseShot", close->gameObject());
    director->SetGenericBinding("Camera", s.brain);
    cut->SetActive(true);
    s.Frames(1);
    director->Play();

    s.Frames(30);  // half way through the first shot's ease-in, from the gameplay camera
    EXPECT_NEAR(s.shown().x, 5.0f, 0.3f);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), wide);
    s.Frames(60);
    ExpectNear(s.shown(), {10, 0, 0});
    s.Frames(60);
    ExpectNear(s.shown(), {20, 0, 0});
    // 210 frames is 3.5 s: past the last shot, which ends at 2 + 1 = 3, yet within the asset's 4
    // s.
    s.Frames(60);
    SCOPED_TRACE("no shot plays: the brain's own choice again");
    ExpectNear(s.shown(), {0, 0, 0});
}
