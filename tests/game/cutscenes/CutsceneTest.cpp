// Cut-scenes as a gameplay scene plays them: the hand-over to the timeline and back, the skip
// button, the subtitle and look tracks, and the characters' handlers, on a tiny scene over the
// fixtures' three-second "caught" timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/animation/GrounderIK.h"
#include "engine/animation/LookAtIK.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraModule.h"
#include "engine/camera/OrbitCamera.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/cutscenes/TimelineController.h"
#include "game/cutscenes/TimelineHandler.h"
#include "game/cutscenes/TimelineManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

namespace {

using namespace engine;
using namespace game;

constexpr float kFrame = 1.0f / 60;

// One logged line holds part.
bool Logged(const LogCapture& log, const std::string& part) {
    for (const std::string& l : log.Lines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

const char* const kScene = R"(objects:
  - name: Managers
    components:
      - type: GameManager
        Player: Hero:Animator
        PlayerMesh: Hero/Mesh
      - type: UIManager
      - type: CameraManager
        CameraBrain: Main Camera:CameraBrain
        MainCamera: [Rig/Low:OrbitCamera, Rig/Player:OrbitCamera]
      - type: TimelineManager
        SkipButton: UI/Skip
  - name: Main Camera
    components:
      - type: Camera
      - {type: CameraBrain, updateMethod: FixedUpdate}
  - name: Rig
    children:
      - name: Low
        components: [{type: OrbitCamera, priority: 9}]
      - name: Player
        components: [{type: OrbitCamera, priority: 10}]
  - name: Hero
    components:
      - {type: Animator, controller: anim/hero}
      - type: GrounderIK
      - type: TimelineHandler
    children:
      - name: Mesh
      - name: HeadLook
        components: [{type: LookAtIK}]
  - name: Ended
    active: false
  - name: Started
    active: false
  - name: Look
    components: [{type: PostProcessVolume}]
  - name: UI
    components: [{type: RectTransform}, {type: Canvas}]
    children:
      - name: Skip
        components: [{type: RectTransform}, {type: Image}, {type: Button}]
      - name: SubtitleBack
        components: [{type: RectTransform}, {type: Image}]
        children:
          - name: Line
            components: [{type: RectTransform}, {type: Text, text: "-", color: [0, 1, 0, 1]}]
  - name: Caught
    active: false
    components:
      - type: PlayableDirector
        playableAsset: timelines/caught
        playOnAwake: false
        bindings: [{track: Self, target: Caught}, {track: Subtitles, target: UI/SubtitleBack/Line}, {track: Look, target: Look}]
      - type: TimelineEvents
        SkipAble: true
        Cameras: Caught/Cameras
        OnTimelineStart: [Started.SetActive(true)]
        OnTimelineEnd: [Ended.SetActive(true)]
      - type: TimelineController
        playableDirector: Caught:PlayableDirector
    children:
      - name: Cameras
        active: false
)";

class CutsceneTest : public ::testing::Test {
protected:
    // The managers' stored instances are dropped because each test has an engine of its own. The
    // content root points at the fixtures, so that names such as timelines/caught and anim/hero
    // resolve there.
    void SetUp() override {
        RegisterGameTypes();
        GameManager::ResetInstance();
        UIManager::ResetInstance();
        CameraManager::ResetInstance();
        TimelineManager::ResetInstance();
        InstallAnimation(engine);
        InstallCamera(engine);
        InstallTimeline(engine);
        ui::InstallUI(engine);
        Content::SetRoot(std::string(QV_TEST_DIR) + "/cutscenes/fixtures");
    }
    // Has to come before the other helpers: hero, caught and director are null until it has run,
    // and Object searches the scene by the name given here. The director may also be off after
    // loading, which one test relies on.
    void Load(const std::string& yaml = kScene) {
        Content::LoadSceneFromString(engine, yaml, "Cutscene", "cutscene.yaml");
        Frames(2);  // the game manager's first frame runs the init list
        hero = Object("Hero");
        caught = Object("Caught");
        director = caught ? caught->GetComponent<PlayableDirector>() : nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Runs frames until the cut-scene's director has reached t (seconds).
    void PlayTo(double t) {
        // Moves forward only: a time already passed runs no frames, so a test has to ask for
        // ascending times. The small margin absorbs the rounding of summed 1/60 steps, which could
        // otherwise cost an extra frame. The limit of 600 frames, ten seconds, ends the loop if
        // the director stops short of t.
        for (int i = 0; i < 600 && director->time() + 1e-6 < t; ++i) engine.Frame(kFrame);
    }
    // Any object by path, shown or hidden.
    GameObject* Object(const std::string& path) {
        const std::string root = path.substr(0, path.find('/'));
        for (GameObject* r : engine.FindScene("Cutscene")->roots()) {
            if (r->name() != root) continue;
            if (root == path) return r;
            if (Transform* t = r->transform()->Find(path.substr(root.size() + 1))) return t->gameObject();
        }
        return nullptr;
    }
    // Reads the object's own flag and not those of its parents. A missing object counts as not
    // active.
    bool Active(const char* path) { return Object(path) && Object(path)->activeSelf(); }
    TimelineManager& Manager() { return *TimelineManager::Instance(); }
    Animator& HeroAnimator() { return *hero->GetComponent<Animator>(); }
    BrainUpdateMethod Brain() { return Object("Main Camera")->GetComponent<CameraBrain>()->updateMethod; }
    void Play() { caught->GetComponent<TimelineController>()->Play(); }

    Engine engine;
    GameObject* hero = nullptr;
    GameObject* caught = nullptr;
    PlayableDirector* director = nullptr;
};

// What the hand-over switches is checked right after Play and again after the end. The brain, for
// example, goes from the scene's FixedUpdate to SmartUpdate and back, and the animator loses its
// controller and gets the same asset again. The test does not ask for the end: the timeline hides
// Caught, and the hand-back follows from that.
TEST_F(CutsceneTest, PlayingHandsThePlayerToTheCutsceneAndTheEndHandsHimBack) {
    Load();
    ASSERT_TRUE(director);
    EXPECT_FALSE(Active("UI/Skip")) << "the skip button waits for a cut-scene";
    Play();
    EXPECT_TRUE(caught->activeSelf());
    EXPECT_TRUE(director->isPlaying());
    EXPECT_TRUE(Manager().IsTimelinePlaying);
    EXPECT_TRUE(UIManager::Instance()->isFocus) << "HUD faded and input off";
    EXPECT_EQ(HeroAnimator().controller, nullptr) << "the timeline drives the player's bones";
    EXPECT_FALSE(hero->GetComponent<GrounderIK>()->enabled());
    EXPECT_FALSE(hero->transform()->Find("HeadLook")->gameObject()->GetComponent<LookAtIK>()->enabled());
    EXPECT_EQ(Brain(), BrainUpdateMethod::SmartUpdate);
    EXPECT_TRUE(Active("Caught/Cameras"));
    EXPECT_TRUE(Active("UI/Skip")) << "SkipAble";
    EXPECT_FALSE(Active("Hero/Mesh")) << "ActivePlayer is off";
    EXPECT_TRUE(Active("Started"));
    EXPECT_FALSE(Active("Ended"));

    Object("Hero/Mesh")->SetActive(true);  // whatever the cut-scene does to the mesh meanwhile
    PlayTo(3);
    // Two frames beyond the last moment of the timeline give its end and the hand-back time to
    // take effect.
    Frames(2);
    EXPECT_FALSE(caught->activeSelf()) << "its own activation track ends it";
    EXPECT_FALSE(Manager().IsTimelinePlaying);
    EXPECT_FALSE(UIManager::Instance()->isFocus);
    EXPECT_EQ(HeroAnimator().controller, Content::Load<AnimatorController>("anim/hero"));
    EXPECT_TRUE(hero->GetComponent<GrounderIK>()->enabled());
    EXPECT_TRUE(hero->transform()->Find("HeadLook")->gameObject()->GetComponent<LookAtIK>()->enabled());
    EXPECT_EQ(Brain(), BrainUpdateMethod::FixedUpdate);
    EXPECT_FALSE(Active("Caught/Cameras"));
    EXPECT_FALSE(Active("UI/Skip"));
    EXPECT_TRUE(Active("Hero/Mesh"));
    EXPECT_TRUE(Active("Ended"));
}

TEST_F(CutsceneTest, SkippingJumpsToJustBeforeTheEndAndTheEndStillRuns) {
    Load();
    Play();
    PlayTo(0.5);
    Object("UI/Skip")->GetComponent<ui::Button>()->onClick.Invoke();
    // The timeline lasts 3 s, so the skip lands on 3 - 0.1 = 2.9. The time is read before another
    // frame runs, which is why the tolerance can be so small.
    EXPECT_NEAR(director->time(), 2.9, 1e-6) << "0.1 s before the end of the cut-scene started last";
    EXPECT_TRUE(caught->activeSelf()) << "the last 0.1 s still play";
    // Ten frames are about 0.167 s, enough to play out the remaining 0.1 s.
    Frames(10);
    EXPECT_FALSE(caught->activeSelf());
    EXPECT_TRUE(Active("Ended"));
    EXPECT_FALSE(Manager().IsTimelinePlaying);
}

TEST_F(CutsceneTest, ARequestForAPlayingCutsceneLetsItRunOn) {
    Load();
    Play();
    PlayTo(1.0);
    Play();  // the caught action asks every tick
    Frames(1);
    // A restart would put the time near 1/60 after this frame, so a value above 1.0 shows that the
    // running cut-scene was left alone.
    EXPECT_GT(director->time(), 1.0);
    EXPECT_TRUE(Manager().IsTimelinePlaying);
}

// The expected alpha is worked out from the weights of the timeline's own clips. In the cross-fade
// the text changes when the second clip outweighs the first, which happens between 1.25 and 1.45.
// The times in the table have to ascend, because PlayTo does not go back.
TEST_F(CutsceneTest, TheStrongestSubtitleClipSuppliesTextPictureAndAlpha) {
    Load();
    Play();
    auto* line = Object("UI/SubtitleBack/Line")->GetComponent<ui::Text>();
    auto* back = Object("UI/SubtitleBack")->GetComponent<ui::Image>();
    const auto& clips = director->playableAsset->tracks[1].clips;
    struct Case {
        double at;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {0.3, false, "-"},  // before any clip: hidden, its own text
        {0.6, true, "Got you!"},  // the first clip's ease-in
        {1.0, true, "Got you!"},
        {1.25, true, "Got you!"},  // cross-fading, the first still the stronger
        {1.45, true, "Come with me."},
        {2.1, true, "Come with me."},
        {2.5, false, "-"},  // after the last clip
    };
    for (const Case& c : cases) {
        PlayTo(c.at);
        // The weights are taken at the director's actual time, which can be up to a frame past the
        // one asked for. During a fade that difference would show in the alpha.
        const double t = director->time();
        SCOPED_TRACE("at " + std::to_string(t));
        EXPECT_EQ(line->gameObject()->activeSelf(), c.shown);
        EXPECT_EQ(line->text, c.text);
        const float strongest = std::max(clips[0].WeightAt(t), clips[1].WeightAt(t));
        if (c.shown) EXPECT_FLOAT_EQ(line->color.a, strongest) << "the stronger clip's weight is the alpha";
    }
    PlayTo(3);
    Frames(2);
    // The "-" and the green checked here are the scene's own values for the text, so the clips'
    // text and colour have not stuck.
    EXPECT_EQ(line->text, "-") << "given back when the cut-scene stops";
    EXPECT_FLOAT_EQ(line->color.g, 1);
    EXPECT_EQ(line->fontSize, 93);
    EXPECT_FALSE(back->enabled());
}

TEST_F(CutsceneTest, TheFirstSubtitleShowsItsBackgroundInItsColour) {
    Load();
    Play();
    auto* line = Object("UI/SubtitleBack/Line")->GetComponent<ui::Text>();
    auto* back = Object("UI/SubtitleBack")->GetComponent<ui::Image>();
    PlayTo(1.0);
    EXPECT_TRUE(back->enabled());
    ASSERT_TRUE(back->sprite);
    EXPECT_EQ(back->sprite->assetPath(), "ui/panel");
    // The text is green in the scene, so red near 1 together with green near 0 shows that the
    // clip's colour replaced it and was not merely mixed in.
    EXPECT_NEAR(line->color.r, 1, 0.03f);
    EXPECT_NEAR(line->color.g, 0, 0.03f) << "the clip's red";
}

TEST_F(CutsceneTest, TheLookTrackSwapsTheVolumeProfileWhileItsClipHasWeight) {
    Load();
    auto* volume = Object("Look")->GetComponent<PostProcessVolume>();
    Play();
    PlayTo(1.0);
    ASSERT_TRUE(volume->profile);
    EXPECT_EQ(volume->profile->assetPath(), "looks/grey");
    PlayTo(2.5);
    // The scene gives the volume no profile, so null is the value it had before the clip.
    EXPECT_EQ(volume->profile, nullptr);
}

// The same call works as a switch here: the first one detaches the model and the second, finding
// it detached, puts it back. Hero also has HeadLook as a child, so finding the mesh at index 0
// shows that it was placed first and not appended.
TEST_F(CutsceneTest, AHandlerWithItsModelDetachedReattachesItAsFirstChild) {
    Load();
    auto* handler = hero->GetComponent<TimelineHandler>();
    Transform* mesh = Object("Hero/Mesh")->transform();
    handler->m_Character.Reset(mesh);
    handler->IsTimeLine(true);
    EXPECT_EQ(mesh->parent(), nullptr) << "detached for the cut-scene";
    hero->transform()->setPosition({3, 0, 0});
    handler->IsTimeLine(true);  // already detached: the model goes back
    EXPECT_EQ(mesh->parent(), hero->transform());
    EXPECT_EQ(hero->transform()->GetChild(0), mesh);
    EXPECT_TRUE(hero->activeSelf());
}

TEST_F(CutsceneTest, TheRootFollowsTheDetachedModelWhileACutscenePlays) {
    Load();
    auto* handler = hero->GetComponent<TimelineHandler>();
    // The mesh is fetched before the cut-scene starts, because once it is detached the path
    // Hero/Mesh no longer leads to it.
    Transform* mesh = Object("Hero/Mesh")->transform();
    handler->m_Character.Reset(mesh);
    Play();  // the manager's hand-over detaches the player's model
    ASSERT_EQ(mesh->parent(), nullptr);
    // The detached model is moved as a cut-scene would move it, and a single frame must be enough
    // for the root to reach the same x and z.
    mesh->setPosition({5, 0, 2});
    Frames(1);
    EXPECT_NEAR(hero->transform()->position().x, 5, 1e-4);
    EXPECT_NEAR(hero->transform()->position().z, 2, 1e-4);
    PlayTo(3);
    Frames(2);
    EXPECT_EQ(mesh->parent(), hero->transform()) << "given back at the hand-back";
}

TEST_F(CutsceneTest, APlayerSetPointsTheCameraAtTheStoredCharacter) {
    struct Case {
        int character;
        const char* expected;  // the look-at target's name, or "" when the index is refused
    };
    // With two targets, 0 and 1 are valid and 2 is the first index out of range. That one must
    // leave the camera without a target and log an error. Each case has its own engine and log, so
    // neither the stored choice nor an error carries over to the next.
    for (const Case c : {Case{0, "A"}, Case{1, "B"}, Case{2, ""}}) {
        Engine local;
        LogCapture log;
        // The choice is stored before the scene is loaded, so it is there when the component looks
        // it up.
        Prefs::Of(local).SetInt("Character", c.character);
        Content::LoadSceneFromString(local, R"(objects:
  - name: A
  - name: B
  - name: Shot
    components:
      - type: OrbitCamera
      - {type: TimelinePlayerSet, Camera: Shot:OrbitCamera, Targets: [A, B], LookAt: true}
)",
                                     "Shot", "shot.yaml");
        local.Frame(kFrame);
        auto* cam = local.Find("Shot")->GetComponent<OrbitCamera>();
        SCOPED_TRACE(c.character);
        if (*c.expected) {
            ASSERT_TRUE(cam->lookAt);
            EXPECT_EQ(cam->lookAt->gameObject()->name(), c.expected);
            // The scene sets LookAt alone, so the camera must turn to the character without being
            // made to follow it.
            EXPECT_FALSE(cam->follow);
        } else {
            EXPECT_FALSE(cam->lookAt);
            EXPECT_TRUE(Logged(log, "TimelinePlayerSet on 'Shot': the stored Character 2 is not one of its 2 targets"));
        }
    }
}

TEST_F(CutsceneTest, APlayerWithoutAHandlerIsOneErrorAndTheCutsceneStillPlays) {
    std::string yaml = kScene;
    // Takes the handler's line out of the scene. The text has to match exactly, since replace
    // throws std::out_of_range when find comes back with npos.
    yaml.replace(yaml.find("      - type: TimelineHandler\n"), std::string("      - type: TimelineHandler\n").size(), "");
    // Capturing starts before the load because the missing handler is reported while the scene
    // starts up and not when the cut-scene is played.
    LogCapture log;
    Load(yaml);
    EXPECT_TRUE(Logged(log, "TimelineManager on 'Managers': the game manager's player 'Hero' carries no TimelineHandler"));
    Play();
    EXPECT_TRUE(Manager().IsTimelinePlaying);
    EXPECT_TRUE(UIManager::Instance()->isFocus);
}

TEST_F(CutsceneTest, ABindingToAMissingObjectFailsOnlyThatCutscene) {
    std::string yaml = kScene;
    const std::string good = "{track: Look, target: Look}";
    yaml.replace(yaml.find(good), good.size(), "{track: Look, target: Nowhere}");
    LogCapture log;
    Load(yaml);
    ASSERT_TRUE(director) << "the rest of the scene loaded";
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The position is where the word Nowhere starts in the edited text, and bindings[2] counts
    // from 0, so it is the third binding.
    EXPECT_EQ(errors[0],
              "cutscene.yaml:54:123: PlayableDirector.bindings[2].target: no object 'Nowhere' in scene 'Cutscene'; "
              "PlayableDirector on 'Caught' stays off");
    EXPECT_FALSE(director->enabled());
    // Asks twice on purpose: both requests must leave the cut-scene hidden and the player in
    // control, and the refusal must be logged only once. With its director off the timeline could
    // not reach its end, which is what gives the player back.
    Play();
    Play();
    EXPECT_FALSE(caught->activeSelf()) << "no hand-over that could never end";
    EXPECT_FALSE(Manager().IsTimelinePlaying);
    EXPECT_FALSE(UIManager::Instance()->isFocus);
    EXPECT_EQ(log.Count("[error] TimelineManager: the cut-scene 'Caught' is off; it does not play"), 1);
}

// The intro has no director and is driven just by showing and hiding its object. Showing it
// switches its cameras on and runs the start list, and hiding it switches them off and runs the
// end list. In between, the manager, the HUD, the skip button and the hero's animator must stay as
// they were.
TEST_F(CutsceneTest, AnIntroSwitchesItsCamerasAndListsButLeavesThePlayerInControl) {
    std::string yaml = kScene;
    yaml += R"(  - name: Intro
    active: false
    components:
      - type: IntroEvents
        Cameras: Intro/Cameras
        OnTimelineStart: [Started.SetActive(true)]
        OnTimelineEnd: [Ended.SetActive(true)]
    children:
      - name: Cameras
        active: false
)";
    Load(yaml);
    GameObject* intro = Object("Intro");
    intro->SetActive(true);
    EXPECT_TRUE(Active("Intro/Cameras"));
    EXPECT_TRUE(Active("Started"));
    EXPECT_FALSE(Manager().IsTimelinePlaying) << "no hand-over";
    EXPECT_FALSE(UIManager::Instance()->isFocus);
    EXPECT_FALSE(Active("UI/Skip")) << "no skip button";
    EXPECT_NE(HeroAnimator().controller, nullptr);
    intro->SetActive(false);
    EXPECT_FALSE(Active("Intro/Cameras"));
    EXPECT_TRUE(Active("Ended"));
}

}  // namespace
