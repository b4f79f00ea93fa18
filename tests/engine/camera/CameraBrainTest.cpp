/*
 * Runs whole engine frames on a small scene and checks which virtual camera the brain selects and
 * what pose reaches the real camera. Selection goes by priority, then by the latest enabling or
 * prioritising, and a change of live camera starts the default blend. Later tests cover when the
 * brain updates and how overrides replace its choice. CameraScene starts with a cut as default
 * blend, so tests that need a gradual one set it after a first frame has made a camera live.
 */
#include "engine/camera/CameraBrain.h"

#include <gtest/gtest.h>

#include "CameraTestKit.h"
#include "engine/core/Time.h"

using namespace engine;
using namespace camtest;

TEST(CameraBrain, ShowsTheHighestPriorityCameraAndWritesPoseAndFieldOfView) {
    CameraScene s;
    s.Fixed("Low", {1, 0, 0}, 5, 50);
    // Created between the other two, so neither first nor last creation could explain its win.
    VirtualCamera* high = s.Fixed("High", {2, 0, 0}, 15, 30);
    s.Fixed("Mid", {3, 0, 0}, 10, 70);
    s.Frames(1);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), high);
    ExpectNear(s.shown(), {2, 0, 0});
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 30.0f);
}

TEST(CameraBrain, TiesGoToTheMostRecentlyEnabledOrPrioritisedCamera) {
    CameraScene s;
    VirtualCamera* a = s.Fixed("A", {1, 0, 0}, 10);
    VirtualCamera* b = s.Fixed("B", {2, 0, 0}, 10);
    s.Frames(1);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), b) << "enabled last";

    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    s.Frames(1);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), a) << "re-enabled last";

    // The value is unchanged; calling SetPriority is enough to move B ahead in the tie.
    b->SetPriority(10);
    s.Frames(1);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), b) << "re-prioritised last";
}

TEST(CameraBrain, APriorityWrittenDirectlyOrADisabledCameraChangesTheLiveCamera) {
    CameraScene s;
    VirtualCamera* gameplay = s.Fixed("Gameplay", {0, 0, 0}, 10);
    VirtualCamera* focus = s.Fixed("Focus", {5, 0, 0}, 0);
    s.Frames(1);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), gameplay);

    // Writes the field without SetPriority, so the brain has to notice the new value by itself on
    // the next frame.
    focus->priority = 20;
    s.Frames(1);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), focus);
    ExpectNear(s.shown(), {5, 0, 0});

    focus->gameObject()->SetActive(false);
    s.Frames(1);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), gameplay);

    // Disables just the component, whereas the focus camera went off with its whole object. Both
    // must drop out of the selection.
    gameplay->setEnabled(false);
    Vec3 held = s.shown();
    s.Frames(1);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), nullptr);
    ExpectNear(s.shown(), held);  // nothing live: the last pose holds
}

TEST(CameraBrain, BlendsToTheNewCameraWithItsDefaultBlend) {
    CameraScene s;
    s.Fixed("A", {0, 0, 0}, 10, 40);
    VirtualCamera* b = s.Fixed("B", {12, 0, 0}, 0, 80);
    s.Frames(1);
    s.brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f, {}};
    b->priority = 20;
    // The frame that notices the new priority already counts: 30 / 60 gives weight 0.5, so x is 6
    // and the field of view 60. One frame moves x by 0.2, more than the tolerance, so the frame
    // count matters.
    s.Frames(30);  // half a second of a one second linear blend
    EXPECT_TRUE(s.brain->IsBlending());
    ExpectNear(s.shown(), {6, 0, 0}, 0.05f);
    EXPECT_NEAR(s.camera->fieldOfView, 60.0f, 0.5f);
    // 61 frames in total, one past the end of the blend.
    s.Frames(31);
    EXPECT_FALSE(s.brain->IsBlending());
    ExpectNear(s.shown(), {12, 0, 0});
}

TEST(CameraBrain, ACutOrAZeroTimeBlendSwitchesAtOnce) {
    // The first has a duration but a cut style, the second a gradual style but no duration.
    for (CameraBlendDefinition blend : {CameraBlendDefinition{CameraBlendStyle::Cut, 2.0f, {}},
                                        CameraBlendDefinition{CameraBlendStyle::EaseInOut, 0.0f, {}}}) {
        CameraScene s;
        s.Fixed("A", {0, 0, 0}, 10);
        VirtualCamera* b = s.Fixed("B", {12, 0, 0}, 0);
        s.Frames(1);
        s.brain->defaultBlend = blend;
        b->priority = 20;
        s.Frames(1);
        EXPECT_FALSE(s.brain->IsBlending());
        ExpectNear(s.shown(), {12, 0, 0});
    }
}

TEST(CameraBrain, AnInterruptedBlendContinuesFromWhatIsOnScreen) {
    CameraScene s;
    VirtualCamera* a = s.Fixed("A", {0, 0, 0}, 10);
    VirtualCamera* b = s.Fixed("B", {12, 0, 0}, 0);
    s.Frames(1);
    s.brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f, {}};
    b->priority = 20;
    s.Frames(30);
    Vec3 mid = s.shown();
    b->priority = 0;  // back to A halfway through
    a->SetPriority(10);
    s.Frames(1);
    // The new blend starts at the pose on screen, x = 6, and takes a full second: after one frame
    // x is 6 * 59 / 60 = 5.9.
    EXPECT_NEAR(s.shown().x, mid.x * (1 - 1.0f / 60), 0.05f) << "no jump back to either end";
    s.Frames(60);
    ExpectNear(s.shown(), {0, 0, 0});
}

TEST(CameraBrain, TheOutgoingCameraSwitchedOffMidBlendKeepsItsLastPose) {
    CameraScene s;
    VirtualCamera* a = s.Fixed("A", {0, 0, 0}, 10);
    VirtualCamera* b = s.Fixed("B", {12, 0, 0}, 20);
    s.Frames(1);
    s.brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f, {}};
    // B is live at x = 12 and goes inactive here, yet its last pose must still feed the blend:
    // halfway to A is 6.
    b->gameObject()->SetActive(false);  // the focus shot ends: blend back to A
    s.Frames(30);
    ExpectNear(s.shown(), {6, 0, 0}, 0.05f);
    // With B off and A destroyed in mid-blend, no candidate is left and the brain must not keep a
    // pointer to A.
    s.engine.Destroy(a->gameObject());
    s.Frames(1);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), nullptr);
}

TEST(CameraBrain, UpdateMethodDecidesWhenTheViewFollows) {
    // One row sets the update mode, the time scale, whether ManualUpdate is called after the
    // target moves, and whether the view should then have followed.
    struct Case {
        BrainUpdateMethod method;
        float timeScale;
        bool manualCall;
        bool follows;
    };
    const Case cases[] = {
        {BrainUpdateMethod::LateUpdate, 0.0f, false, true},     // late: every frame, even frozen
        {BrainUpdateMethod::FixedUpdate, 1.0f, false, true},    // fixed steps happen at time scale 1
        {BrainUpdateMethod::FixedUpdate, 0.0f, false, false},   // and none when frozen
        {BrainUpdateMethod::SmartUpdate, 0.0f, false, true},    // target moved outside fixed steps: late
        {BrainUpdateMethod::ManualUpdate, 1.0f, false, false},  // only on request
        {BrainUpdateMethod::ManualUpdate, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        CameraScene s;
        GameObject* target = s.engine.CreateGameObject("Target");
        VirtualCamera* v = s.Fixed("Follow", {0, 0, 0});
        v->follow = target->transform();
        v->followOffset = {0, 0, -5};
        s.brain->updateMethod = c.method;
        // Settles the view at (0, 0, -5), which is the pose expected from rows that do not follow.
        s.Frames(2);
        // Frames alone do not move the view in manual mode, so it needs this call to reach the
        // starting pose.
        if (c.method == BrainUpdateMethod::ManualUpdate) s.brain->ManualUpdate();
        Time::setTimeScale(c.timeScale);
        // Moved from outside the fixed steps, which is what makes the smart row follow in the late
        // update.
        target->transform()->setPosition({3, 0, 0});
        // For the fixed row at time scale 1, at least one fixed step has to fall within these two
        // frames.
        s.Frames(2);
        if (c.manualCall) s.brain->ManualUpdate();
        Vec3 expected = c.follows ? Vec3(3, 0, -5) : Vec3(0, 0, -5);
        SCOPED_TRACE(int(c.method));
        ExpectNear(s.shown(), expected);
    }
}

namespace {
// Moves its object one metre along X in every fixed step.
class FixedMover : public Component {
public:
    void FixedUpdate() override { transform()->Translate({1, 0, 0}, true); }
};
}  // namespace

TEST(CameraBrain, SmartUpdateFollowsTargetsMovedInFixedStepsWithoutLag) {
    CameraScene s;
    s.brain->updateMethod = BrainUpdateMethod::SmartUpdate;
    GameObject* target = s.engine.CreateGameObject("Body");
    VirtualCamera* v = s.Fixed("Follow", {0, 0, 0});
    v->follow = target->transform();
    v->followOffset = {0, 2, 0};
    target->AddComponent<FixedMover>();
    s.Frames(10);
    Vec3 t = target->transform()->position();
    // More than three steps must have run; otherwise a target still at its start would make the
    // next check trivial.
    EXPECT_GT(t.x, 3.0f);
    // Trailing by a single fixed step would put the view a metre off, far beyond the tolerance.
    ExpectNear(s.shown(), t + Vec3(0, 2, 0));
}

TEST(CameraBrain, CameraOverridesWinOverPriorityAndBlendFromTheGameCamera) {
    CameraScene s;
    s.Fixed("Game", {0, 0, 0}, 10);
    VirtualCamera* shot = s.Fixed("Shot", {10, 0, 0}, 0);
    VirtualCamera* shot2 = s.Fixed("Shot2", {20, 0, 0}, 0);
    s.Frames(1);
    // An id of -1 requests a new override and the returned id addresses it later. The null source
    // stands for the game camera, so weight 0.25 gives 0.25 * 10 = 2.5.
    int id = s.brain->SetCameraOverride(-1, nullptr, shot, 0.25f);
    s.Frames(1);
    ExpectNear(s.shown(), {2.5f, 0, 0});
    // The incoming camera is reported as active even at a quarter weight.
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), shot);
    // Reusing the id changes the same override: halfway from 10 to 20 is 15.
    s.brain->SetCameraOverride(id, shot, shot2, 0.5f);
    s.Frames(1);
    ExpectNear(s.shown(), {15, 0, 0});
    // Both shots have priority 0, so releasing the override returns the view to the game camera.
    s.brain->ReleaseCameraOverride(id);
    s.Frames(1);
    ExpectNear(s.shown(), {0, 0, 0});
}
