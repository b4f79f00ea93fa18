/*
 * Plays short timelines through a PlayableDirector and checks its clock, its state and what it
 * does to scene objects, signals and the music. A typical test builds a DirectorScene, gives its
 * asset tracks and a duration, binds objects by track name, calls Play and then moves time on with
 * Seconds or Frames. Results are read from the director, from the objects' active flags and from
 * the scene's counts of starts, stops and signals. Tests driven by a table build a new scene for
 * each row, so nothing carries over from one row to the next.
 */
#include "engine/timeline/PlayableDirector.h"

#include <gtest/gtest.h>

#include "TimelineTestKit.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace tltest;

TEST(PlayableDirector, AnActivationTrackShowsItsObjectDuringItsClipsAndStopsAtTheEnd) {
    DirectorScene s;
    // The clip covers 1 s to 2 s of a 3 s timeline, so the stops below at 1.5, 2.5 and 3.1 s fall
    // inside it, after it and past the end.
    s.asset->tracks = {Track("Door", "Activation", {Clip(1, 1)})};
    s.asset->duration = 3;
    GameObject* door = s.Bound("Door", "Door");
    s.director->Play();
    EXPECT_FALSE(door->activeSelf()) << "shown at once: no clip at 0";
    s.Seconds(1.5f);
    EXPECT_TRUE(door->activeSelf());
    EXPECT_NEAR(s.director->time(), 1.5, 1e-6);
    s.Seconds(1.0f);
    EXPECT_FALSE(door->activeSelf());
    EXPECT_TRUE(s.director->isPlaying());
    s.Seconds(0.6f);
    EXPECT_EQ(s.director->state(), PlayState::Stopped);
    EXPECT_EQ(s.stoppedCount, 1);
    EXPECT_DOUBLE_EQ(s.director->time(), 0.0) << "a stopped director is back at its initial time";
}

TEST(PlayableDirector, PlayingAPlayingDirectorLeavesItWhereItIs) {
    DirectorScene s;
    s.asset->duration = 10;
    s.director->Play();
    s.Seconds(2);
    // Thirty frames add 0.5 s to the 2 s already played. If Play restarted a running director, the
    // time would stay near 0 and playedCount would grow with each call.
    for (int i = 0; i < 30; ++i) {  // a caller asking every frame, like a chase's caught state
        s.director->Play();
        s.Frames(1);
    }
    EXPECT_NEAR(s.director->time(), 2.5, 1e-4);
    EXPECT_EQ(s.playedCount, 1);
}

TEST(PlayableDirector, PauseHoldsTheTimeAndPlayResumesFromIt) {
    DirectorScene s;
    s.asset->duration = 10;
    s.director->Play();
    s.Seconds(1);
    s.director->Pause();
    // This second passes for the scene but not for the director: of 3 s in all, only the first and
    // last count, which gives 2.0.
    s.Seconds(1);
    EXPECT_EQ(s.director->state(), PlayState::Paused);
    EXPECT_NEAR(s.director->time(), 1.0, 1e-4);
    s.director->Play();
    s.Seconds(1);
    EXPECT_NEAR(s.director->time(), 2.0, 1e-4);
    EXPECT_EQ(s.stoppedCount, 0);
}

TEST(PlayableDirector, TimeSetNearTheEndStillRunsTheEndContent) {
    DirectorScene s;
    s.asset->duration = 8;
    // This track is bound to the director's own object, so applying its post-playback state also
    // switches off the object the director sits on. The stop must still be reported exactly once.
    TimelineTrack self = Track("Self", "Activation", {Clip(0, 8)});
    self.postPlaybackState = PostPlaybackState::Inactive;  // the cut-scene switches itself off at its end
    TimelineTrack signals = Track("Signals", "Signal");
    // The jump goes from 1 s to 7.9 s. It passes the markers at 3 and 4, of which only the
    // retroactive one at 4 fires, while the one at 7.95 is still ahead and fires in normal play.
    signals.markers = {Marker(3, "Middle"), Marker(4, "Checkpoint", true), Marker(7.95f, "Last")};
    s.asset->tracks = {self, signals};
    s.director->SetGenericBinding("Self", s.root);
    s.ListenForSignals({"Middle", "Checkpoint", "Last"});
    s.director->Play();
    s.Seconds(1);

    s.director->setTime(s.director->duration() - 0.1);  // the skip button
    s.Frames(1);
    EXPECT_TRUE(s.director->isPlaying()) << "the last 0.1 s play normally";
    EXPECT_EQ(s.signals, (std::vector<std::string>{"Checkpoint"})) << "skipped markers fire only when retroactive";
    // One frame and 0.2 s after 7.9 s is past the end at 8 s, so both the last marker and the stop
    // fall in this stretch.
    s.Seconds(0.2f);
    EXPECT_EQ(s.signals, (std::vector<std::string>{"Checkpoint", "Last"}));
    EXPECT_FALSE(s.root->activeSelf());
    EXPECT_EQ(s.director->state(), PlayState::Stopped);
    EXPECT_EQ(s.stoppedCount, 1);
}

TEST(PlayableDirector, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        DirectorWrapMode mode;
        PlayState after;
        double time;
        int laps;  // times the signal at 0.5 s fired in 2.6 s of a 1 s timeline
    };
    // In 2.6 s, Loop makes two full laps and 0.6 s of a third, so the signal fires at 0.5, 1.5 and
    // 2.5 s. Hold stays at 1.0 and still counts as playing, whereas None stops and goes back to 0.
    const Case cases[] = {
        {DirectorWrapMode::None, PlayState::Stopped, 0.0, 1},
        {DirectorWrapMode::Hold, PlayState::Playing, 1.0, 1},
        {DirectorWrapMode::Loop, PlayState::Playing, 0.6, 3},
    };
    for (const Case& c : cases) {
        DirectorScene s;
        TimelineTrack t = Track("Beat", "Signal");
        t.markers = {Marker(0.5f, "Beat")};
        s.asset->tracks = {t};
        s.asset->duration = 1;
        s.director->wrapMode = c.mode;
        s.ListenForSignals({"Beat"});
        s.director->Play();
        s.Seconds(2.6f);
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(s.director->state(), c.after);
        EXPECT_NEAR(s.director->time(), c.time, 1e-3);
        EXPECT_EQ(int(s.signals.size()), c.laps);
    }
}

TEST(PlayableDirector, PostPlaybackStatesApplyWhenStopped) {
    struct Case {
        PostPlaybackState state;
        bool startActive;
        bool after;
    };
    // Each row stops at 0.5 s, in the middle of the clip, when the prop is switched on. What is
    // seen afterwards is therefore the work of the post-playback state: Revert from an inactive
    // start has to switch the prop off again.
    const Case cases[] = {
        {PostPlaybackState::Active, false, true},
        {PostPlaybackState::Inactive, true, false},
        {PostPlaybackState::Revert, true, true},
        {PostPlaybackState::Revert, false, false},
        {PostPlaybackState::LeaveAsIs, false, true},  // the clip left it on
    };
    for (const Case& c : cases) {
        DirectorScene s;
        TimelineTrack t = Track("Prop", "Activation", {Clip(0, 1)});
        t.postPlaybackState = c.state;
        s.asset->tracks = {t};
        s.asset->duration = 2;
        GameObject* prop = s.Bound("Prop", "Prop");
        // Has to come before Play, since this is the state that Revert goes back to.
        prop->SetActive(c.startActive);
        s.director->Play();
        s.Seconds(0.5f);
        s.director->Stop();
        SCOPED_TRACE(int(c.state));
        EXPECT_EQ(prop->activeSelf(), c.after);
    }
}

TEST(PlayableDirector, DisablingTheDirectorsObjectStopsIt) {
    DirectorScene s;
    s.asset->duration = 5;
    s.director->Play();
    s.Seconds(1);
    s.root->SetActive(false);
    EXPECT_EQ(s.director->state(), PlayState::Stopped);
    EXPECT_EQ(s.stoppedCount, 1);
    // Set only now, so that the first run is started by the Play call above and the second by
    // showing the object again.
    s.director->playOnAwake = true;
    s.root->SetActive(true);
    EXPECT_TRUE(s.director->isPlaying()) << "play on awake starts it again when shown";
}

TEST(PlayableDirector, UnboundOrWronglyBoundTracksDoNothingAndSayWhy) {
    DirectorScene s;
    s.asset->setAssetPath("timelines/intro");
    // Two different faults: Hero is bound to an object of the wrong kind, and Door is not bound at
    // all. Neither may stop the director.
    s.asset->tracks = {Track("Hero", "Animation", {Clip(0, 1)}), Track("Door", "Activation", {Clip(0, 1)})};
    GameObject* plain = s.engine.CreateGameObject("Plain");
    s.director->SetGenericBinding("Hero", plain);
    LogCapture log;
    s.director->Play();
    s.Seconds(0.5f);
    EXPECT_TRUE(log.Contains("[warning] Timeline 'timelines/intro' track 'Hero' is bound to 'Plain', which has no Animator"));
    EXPECT_TRUE(s.director->isPlaying());
}

TEST(PlayableDirector, ReferencesNameSceneObjectsForClips) {
    DirectorScene s;
    GameObject* spot = s.engine.CreateGameObject("Spot");
    s.director->SetReferenceValue("Destination", spot);
    EXPECT_EQ(s.director->ResolveReference("Destination"), spot);
    LogCapture log;
    // An unknown name gives null and a warning that names the director's object, so a clip's
    // author can find the missing entry.
    EXPECT_EQ(s.director->ResolveReference("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains("[warning] PlayableDirector on 'Cutscene' has no reference named 'Nowhere'"));
}

TEST(PlayableDirector, ThePlayingOrPausedDirectorDucksTheMusicUntilItStopsOrGoes) {
    DirectorScene s;
    InstallAudio(s.engine, nullptr);
    AudioService& audio = *s.engine.GetService<AudioService>();
    s.asset->duration = 2;
    s.director->Play();
    EXPECT_TRUE(audio.ducked());
    s.director->Pause();
    EXPECT_TRUE(audio.ducked()) << "a paused cut-scene still holds the music down";
    s.director->Play();
    s.Seconds(2.1f);
    EXPECT_FALSE(audio.ducked()) << "reaching the end lets go";

    s.director->Play();
    s.engine.Destroy(s.root);
    // The check waits one frame, so it does not demand that the music comes back within the
    // Destroy call itself.
    s.Frames(1);
    EXPECT_FALSE(audio.ducked()) << "a destroyed director lets go";

    // A second scene with its own engine and audio service, so ducking from the first part cannot
    // affect the result.
    DirectorScene quiet;
    InstallAudio(quiet.engine, nullptr);
    quiet.director->duckMusic = false;
    quiet.asset->duration = 2;
    quiet.director->Play();
    EXPECT_FALSE(quiet.engine.GetService<AudioService>()->ducked());
}
