// Focus shots: timed, held until FocusEnd, and without taking control.
#include "engine/camera/VirtualCamera.h"
#include "game/presentation/CameraFocus.h"
#include "game/presentation/CameraTargetSetPlayer.h"
#include "tests/game/player/HeroFixture.h"

namespace herotest {
namespace {

// Counts the start and end events of one shot and watches its camera through the object's active
// flag, so a test can step time and check the state between two events.
class CameraFocusTest : public HeroTest {
protected:
    // The fields are appended to the CameraFocus component, so each line needs an eight-space
    // indent and a newline. The listeners are attached before the first frame runs, so no event
    // can be missed.
    void LoadShot(const std::string& fields) {
        Load(R"(  - name: FocusCam
    components:
      - type: VirtualCamera
  - name: Shot
    components:
      - type: CameraFocus
        VirtualCameraFocus: FocusCam:VirtualCamera
        StartDelay: 0.5
        FocusTimer: 1
        EndEventDelay: 0.2
        BlendModeStart: {style: Linear, time: 0.3}
        BlendModeEnd: {style: EaseIn, time: 0.7}
)" + fields);
        shot = engine.Find("Shot")->GetComponent<CameraFocus>();
        cam = engine.FindObjectOfType<VirtualCamera>(true);
        shot->On_VirtualCameraFocus_Start.AddListener([this] { ++starts; });
        shot->On_VirtualCameraFocus_End.AddListener([this] { ++ends; });
        Frames(1);
    }
    bool CamLive() const { return cam->gameObject()->activeSelf(); }
    CameraBlendStyle BrainBlend() const { return cm->CameraBrain->defaultBlend.style; }

    CameraFocus* shot = nullptr;
    VirtualCamera* cam = nullptr;
    int starts = 0, ends = 0;
};

TEST_F(CameraFocusTest, ATimedShotTakesControlBlendsInHoldsAndGivesEverythingBack) {
    LoadShot("");
    EXPECT_FALSE(CamLive()) << "switched off at the first frame";
    shot->Focus();
    Seconds(0.4f);
    EXPECT_FALSE(CamLive());
    EXPECT_TRUE(input->CanControl);
    Seconds(0.2f);  // 0.6 s
    EXPECT_TRUE(CamLive());
    EXPECT_EQ(cam->priority, 11);
    EXPECT_EQ(BrainBlend(), CameraBlendStyle::Linear);
    EXPECT_FALSE(input->CanControl);
    EXPECT_EQ(starts, 1);
    Seconds(1.0f);  // 1.6 s: the end blend is set, the camera leaves 0.1 s later
    EXPECT_EQ(BrainBlend(), CameraBlendStyle::EaseIn);
    Seconds(0.1f);  // 1.7 s
    EXPECT_FALSE(CamLive());
    EXPECT_EQ(cam->priority, 0);
    EXPECT_EQ(ends, 0);
    // EndEventDelay separates the camera leaving from the end event: at 1.7 s the camera is off
    // with no event yet, and by 1.95 s both the event and the return of control have happened.
    Seconds(0.25f);  // 1.95 s
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(input->CanControl);
    EXPECT_TRUE(shot->gameObject()->activeSelf()) << "the automatic end keeps the focus object";
}

TEST_F(CameraFocusTest, AManualShotHoldsUntilFocusEndThenDisablesItsObject) {
    LoadShot("        EndManually: true\n");
    shot->Focus();
    // Three seconds is well past the 1.8 s at which the timed shot would have finished, so only
    // the manual hold can keep the camera on.
    Seconds(3.0f);
    EXPECT_TRUE(CamLive());
    EXPECT_FALSE(input->CanControl);
    EXPECT_EQ(BrainBlend(), CameraBlendStyle::EaseIn) << "the end blend is already set";
    EXPECT_EQ(ends, 0);
    shot->FocusEnd();
    Frames(1);
    EXPECT_FALSE(CamLive());
    EXPECT_EQ(cam->priority, 0);
    // Control comes back with the end event, not with the camera switch, so it is still off one
    // frame after FocusEnd and on once the 0.2 s delay has passed.
    EXPECT_FALSE(input->CanControl);
    Seconds(0.3f);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(input->CanControl);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
}

TEST_F(CameraFocusTest, WithoutOffControlsTheCameraSwitchesAndInputStaysOn) {
    LoadShot("        OffControls: false\n        OnControls: false\n        FollowPlayer: true\n        LookAtPlayer: true\n");
    shot->Focus();
    Seconds(0.6f);
    EXPECT_TRUE(CamLive());
    EXPECT_TRUE(input->CanControl);
    EXPECT_EQ(cam->follow.get(), hero->transform());
    EXPECT_EQ(cam->lookAt.get(), hero->transform());
    // This brings the clock to 2.1 s, past the end event at about 1.8 s.
    Seconds(1.5f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(input->CanControl) << "OnControls false leaves the player without control";
}

// The setter follows the transform of m_Character, whereas a focus shot with FollowPlayer follows
// the hero's own transform. With SetLookAt off, lookAt stays null.
TEST_F(CameraFocusTest, ACameraTargetSetterAimsAtThePlayersModel) {
    Load(R"(  - name: Watcher
    components:
      - type: VirtualCamera
      - type: CameraTargetSetPlayer
        SetLookAt: false
)");
    Frames(2);
    auto* watcher = engine.Find("Watcher")->GetComponent<VirtualCamera>();
    EXPECT_EQ(watcher->follow.get(), cc->m_Character->transform());
    EXPECT_EQ(watcher->lookAt.get(), nullptr);
}

}  // namespace
}  // namespace herotest
