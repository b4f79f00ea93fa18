// Catching: the shipped guard that reaches the hero plays its caught cut-scene (the cut to the
// shot, the guard's catch, the subtitle, the look) through its controller, and a timeline's destination
// track sends an AI somewhere once per play.
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/Transform.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelineModule.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "game/ai/AIDestinationBehaviour.h"
#include "game/cutscenes/TimelineManager.h"
#include "tests/game/ai/AIFixture.h"

namespace aitest {
namespace {

// Follows a catch from the guard's chase to the end of the cut-scene, and checks separately how a
// timeline can steer an AI. In the full case the guard reaches its caught state and asks its
// TimelineController to play; the director then drives camera, subtitle and look, and the end
// event switches the guard to another state. SetUp adds the timeline and UI modules to the common
// fixture, and must do so before a scene that uses their components is loaded. The other cases
// leave the cut-scene out, or build a timeline in code and bind it by hand.
class Caught : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        TimelineManager::ResetInstance();
        InstallTimeline(engine);
        ui::InstallUI(engine);
    }
};

// The order of the root objects matters: the test takes CaughtScene as the last root, Ended as the
// one before it and UI as the third from the end, so a new root belongs above UI. CaughtScene
// starts inactive with playOnAwake off, so its becoming active is the sign that the guard asked
// for it. The shot's priority of 20 beats the rig's 9 and 10 once its parent is switched on.
const char* const kCutscene = R"(  - name: Presentation
    components:
      - type: UIManager
      - type: CameraManager
        CameraBrain: Main Camera:CameraBrain
        MainCamera: [Rig/Low:OrbitCamera, Rig/Player:OrbitCamera]
      - type: TimelineManager
  - name: Main Camera
    components:
      - type: Camera
      - {type: CameraBrain, updateMethod: FixedUpdate}
  - name: Rig
    children:
      - name: Low
        components: [{type: OrbitCamera, priority: 9, follow: Hero}]
      - name: Player
        components: [{type: OrbitCamera, priority: 10, follow: Hero}]
  - name: UI
    components: [{type: RectTransform}, {type: Canvas}]
    children:
      - name: Line
        active: false
        components: [{type: RectTransform}, {type: Text}]
  - name: Ended
    active: false
  - name: CaughtScene
    active: false
    components:
      - type: PlayableDirector
        playableAsset: cutscenes/stealth_caught
        playOnAwake: false
        bindings: [{track: Self, target: CaughtScene}, {track: Subtitles, target: UI/Line}, {track: Look, target: CaughtScene/Cameras}]
        references: [{name: Shot, target: CaughtScene/Cameras/Shot}]
      - type: TimelineEvents
        ActivePlayer: true
        Cameras: CaughtScene/Cameras
        OnTimelineEnd: [Ended.SetActive(true), Guard:AIController.TransitionToState(ai/states/stand)]
      - type: TimelineController
        SetPlayer: true
        playableDirector: CaughtScene:PlayableDirector
    children:
      - name: Cameras
        active: false
        components: [{type: PostProcessVolume}]
        children:
          - name: Shot
            components: [{type: VirtualCamera, priority: 20, follow: Hero, followOffset: [0, 2, 4], lookAt: Hero}]
)";

TEST_F(Caught, AGuardThatReachesTheHeroPlaysItsCaughtCutsceneOnce) {
    // The second argument replaces the default override text, so the Waypoints line has to be
    // repeated beside the controller reference.
    LoadGuardScene(std::string(kRoute) + kCutscene,
                   "        Waypoints: Route\n        m_TimlineController: CaughtScene:TimelineController\n");
    GameObject* scene = engine.FindScene("Guards")->roots().back();
    ASSERT_EQ(scene->name(), "CaughtScene");
    auto* director = scene->GetComponent<PlayableDirector>();
    // Moves the hero from its loaded place 25 m behind the guard to 8 m in front, where it can be
    // seen. The 900 frames that follow allow 15 s for the chase.
    hero->transform()->setPosition({0, 0, 8});
    ASSERT_TRUE(RunUntil([&] { return scene->activeSelf(); }, 900)) << "caught and handed to the cut-scene";
    EXPECT_EQ(ai->CurrentState, Content::Load<AIState>("ai/states/caught"));
    EXPECT_TRUE(TimelineManager::Instance()->IsTimelinePlaying);

    Frames(30);  // half a second in: the cut, the line, the catch
    auto* brain = engine.Find("Main Camera")->GetComponent<CameraBrain>();
    ASSERT_TRUE(brain->ActiveVirtualCamera());
    EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->name(), "Shot") << "the camera cut to the shot";
    auto* line = engine.FindScene("Guards")->roots()[engine.FindScene("Guards")->roots().size() - 3];
    ASSERT_EQ(line->name(), "UI");
    auto* text = line->transform()->Find("Line")->gameObject()->GetComponent<ui::Text>();
    EXPECT_TRUE(text->gameObject()->activeSelf());
    EXPECT_EQ(text->text, "Guard: Got you! Hands where I can see them.");
    auto* volume = scene->transform()->Find("Cameras")->gameObject()->GetComponent<PostProcessVolume>();
    ASSERT_TRUE(volume->profile);
    EXPECT_EQ(volume->profile->assetPath(), "cutscenes/caught_look") << "the drained look";
    // While the animator is still fading, Caught is the next state, and afterwards it is the
    // current one; either counts.
    const bool catching = ai->m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Caught") ||
                          ai->m_Animator->GetNextAnimatorStateInfo(0).IsName("Caught");
    EXPECT_TRUE(catching) << "the guard's catch plays";

    // The guard is still in its caught state and keeps asking. If a repeated request restarted the
    // timeline, its time would fall back instead of growing over these 10 frames.
    const double t = director->time();
    Frames(10);
    EXPECT_GT(director->time(), t) << "the guard's requests every tick let it run on";
    ASSERT_TRUE(RunUntil([&] { return !scene->activeSelf(); }, 300)) << "it ends by switching itself off";
    GameObject* ended = engine.FindScene("Guards")->roots()[engine.FindScene("Guards")->roots().size() - 2];
    EXPECT_TRUE(ended->activeSelf());
    EXPECT_FALSE(TimelineManager::Instance()->IsTimelinePlaying);
    // OnTimelineEnd has moved the guard to the stand state. Left in the caught state it would ask
    // again, and half a second is enough for that to show.
    Frames(30);
    EXPECT_FALSE(scene->activeSelf()) << "the guard stands: no second request";
}

TEST_F(Caught, ACaughtStateWithoutACutsceneIsOneErrorLine) {
    LoadGuardScene(kRoute);
    hero->transform()->setPosition({0, 0, 8});
    LogCapture log;
    ASSERT_TRUE(RunUntil([&] { return ai->CurrentState == Content::Load<AIState>("ai/states/caught"); }, 900));
    // Ten more ticks in the caught state give the error the chance to repeat, so the count of 1
    // also shows that it is logged once and not per tick.
    Frames(10);
    EXPECT_EQ(log.Count("[error] AIController on 'Guard' caught the player but has no m_TimlineController; no cut-scene plays"), 1);
}

TEST_F(Caught, ADestinationTrackSendsTheAIOncePerPlayWhenItsClipPassesHalfWeight) {
    // Starting in the stand state keeps the patrol from choosing a target, so a later change of
    // target comes from the track.
    LoadGuardScene(kRoute + std::string("  - name: Post\n    position: [5, 0, 5]\n  - name: Elsewhere\n    position: [-5, 0, 0]\n"),
                   "        Waypoints: Route\n        CurrentState: ai/states/stand\n");
    Frames(5);  // the guard finds the player and its agent joins the navmesh
    // Clears the player that the guard has just found, so that an empty target below means the
    // track has sent nothing.
    ai->target.Reset();
    auto timeline = std::make_shared<TimelineAsset>();
    TimelineTrack track;
    track.name = "Send";
    track.type = "AIDestinationTrack";
    TimelineClip clip;
    clip.start = 0;
    clip.duration = 3;
    clip.easeIn = 1;  // weight above one half from 0.5 s
    clip.EnsureData<AIDestinationBehaviour>()->destination = "Post";
    track.clips.push_back(clip);
    timeline->tracks.push_back(track);
    ASSERT_EQ(timeline->Validate(), "");

    auto* director = engine.CreateGameObject("Director")->AddComponent<PlayableDirector>();
    director->playOnAwake = false;
    director->playableAsset = timeline;
    director->SetGenericBinding("Send", ai);
    // The clip's destination is a reference name that the director resolves, just as the track
    // name "Send" is the key for the binding above.
    director->SetReferenceValue("Post", engine.Find("Post"));
    director->Play();
    // 20 frames are 0.33 s, short of the 0.5 s mark; the next 20 bring the clip to 0.67 s, past
    // it.
    Frames(20);
    EXPECT_FALSE(ai->target) << "at or below half weight nothing is sent";
    Frames(20);
    ASSERT_TRUE(ai->target);
    EXPECT_EQ(ai->target->gameObject()->name(), "Post");
    // The clip stays above half weight during the next frames, so a track that wrote its
    // destination every frame would overwrite this target.
    ai->target.Reset(engine.Find("Elsewhere")->transform());
    Frames(10);
    EXPECT_EQ(ai->target->gameObject()->name(), "Elsewhere") << "once per play";
    director->Stop();
    director->Play();
    // The clip starts from zero again, so it needs more than 30 frames to pass half weight a
    // second time.
    Frames(40);
    EXPECT_EQ(ai->target->gameObject()->name(), "Post") << "a new play sends it again";
}

}  // namespace
}  // namespace aitest
