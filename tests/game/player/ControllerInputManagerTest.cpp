// The input manager: camera-relative moves, walk/run scaling, the jump latch, flight keys and control.
#include "engine/camera/CameraBrain.h"
#include "tests/game/player/HeroFixture.h"

namespace herotest {
namespace {

class ControllerInputManagerTest : public HeroTest {
protected:
    void AimCamera(const Vec3& forward) {
        engine.Find("MainCamera")->transform()->setRotation(math::LookRotation(forward));
        // The reader's camera reference is pointed at the same transform, so the heading it works
        // out comes from the rotation just given.
        input->m_Cam.Reset(engine.Find("MainCamera")->transform());
    }
    // The release is fed after the frame, so it is not sampled until the next one. Run a frame
    // between two taps of the same key, or the second press looks like the first still being held.
    void TapKey(KeyCode k) {
        Input::FeedKey(k, true);
        Frames(1);
        Input::FeedKey(k, false);
    }
};

TEST_F(ControllerInputManagerTest, AFullStickWalksAtHalfLengthInTheCameraHeadingAndRunsAtFullLength) {
    Load();
    cm->CameraBrain->setEnabled(false);  // the test aims the camera itself
    Frames(1);
    AimCamera(glm::normalize(Vec3(1, -0.5f, 1)));
    Input::SetVirtualAxis("Vertical", 1);
    Frames(1);
    const Vec3 heading = glm::normalize(Vec3(1, 0, 1));
    // The downward part of the view is dropped and the rest brought back to unit length: (1, -0.5,
    // 1) gives about (0.707, 0, 0.707). Walking then halves that vector and running uses it whole.
    EXPECT_NEAR(glm::length(input->m_CamForward - heading), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(input->m_Move - heading * 0.5f), 0.0f, 1e-5f);
    Input::SetVirtualButton("Run", true);
    Frames(1);
    EXPECT_TRUE(input->m_Run);
    EXPECT_NEAR(glm::length(input->m_Move - heading), 0.0f, 1e-5f);
}

// Two full axes add up to a vector of length 1.4142, which walking halves to 0.7071. The character
// shortens a move only when it is longer than one, so the walking diagonal passes through
// unchanged and the running one arrives as 1.0.
TEST_F(ControllerInputManagerTest, DiagonalsAreLongerThanOneRunningAndAboutPointSevenWalking) {
    Load();
    cm->CameraBrain->setEnabled(false);
    Frames(1);
    AimCamera({0, 0, 1});
    Input::SetVirtualAxis("Vertical", 1);
    Input::SetVirtualAxis("Horizontal", 1);
    Frames(1);
    EXPECT_NEAR(glm::length(input->m_Move), 0.7071f, 1e-4f);
    EXPECT_NEAR(glm::length(cc->m_Direction), 0.7071f, 1e-4f) << "not normalised by the character";
    Input::SetVirtualButton("Run", true);
    Frames(1);
    EXPECT_NEAR(glm::length(input->m_Move), 1.4142f, 1e-4f);
    EXPECT_NEAR(glm::length(cc->m_Direction), 1.0f, 1e-4f) << "normalised by the character";
}

TEST_F(ControllerInputManagerTest, ACameraLookingAlmostStraightDownStillGivesAUnitHeading) {
    Load();
    cm->CameraBrain->setEnabled(false);
    Frames(1);
    // Flattening this view leaves a vector only about 0.001 long. The heading must still come out
    // at length one, so a normalise that treats such short vectors as zero would fail here.
    AimCamera(glm::normalize(Vec3(0, -1, 0.001f)));
    Input::SetVirtualAxis("Vertical", 1);
    Frames(1);
    EXPECT_NEAR(glm::length(input->m_CamForward), 1.0f, 1e-4f);
    EXPECT_NEAR(input->m_CamForward.z, 1.0f, 1e-4f);
}

TEST_F(ControllerInputManagerTest, JumpIsLatchedUntilTheCharacterHasItAndFTogglesFlightAndTheHud) {
    Load();
    Settle();
    Input::SetVirtualButton("Jump", true);
    Frames(1);
    Input::SetVirtualButton("Jump", false);
    // The press lasts a single frame, and within that frame the character has already taken the
    // jump and the latch is down again.
    EXPECT_FALSE(input->m_Jump) << "cleared after the Move that took it";
    EXPECT_FALSE(cc->m_IsGrounded) << "took off";
    Seconds(2.5f);
    TapKey(KeyCode::F);
    // The request flag is up just for the frame of the press, while the character's flight state
    // stays toggled until the next press.
    EXPECT_TRUE(input->m_Fly);
    EXPECT_TRUE(cc->Fly());
    Frames(1);
    EXPECT_FALSE(input->m_Fly);
    TapKey(KeyCode::F);
    EXPECT_FALSE(cc->Fly());
}

TEST_F(ControllerInputManagerTest, FPressedInTheFrameControlIsTakenTogglesNothing) {
    Load();
    Settle();
    // Control goes before the key is fed, so the frame that samples the press already runs without
    // it.
    input->CanControl = false;
    TapKey(KeyCode::F);
    EXPECT_FALSE(cc->Fly());
    EXPECT_FALSE(input->m_Fly);
}

TEST_F(ControllerInputManagerTest, QAndETargetsWithQWinningAndReleaseEasingBackOverAFifthOfASecond) {
    Load();
    Settle();
    Input::FeedKey(KeyCode::Q, true);
    Input::FeedKey(KeyCode::E, true);
    Frames(15);
    EXPECT_FLOAT_EQ(input->FlyUp, -1.0f);
    Input::FeedKey(KeyCode::Q, false);
    Input::FeedKey(KeyCode::E, false);
    Frames(1);  // the release is sampled in this frame
    EXPECT_NEAR(input->FlyUp, -1.0f + 5 * kFrame, 1e-5f);
    Frames(5);
    EXPECT_NEAR(input->FlyUp, -1.0f + 30 * kFrame, 1e-4f);
    Frames(6);
    EXPECT_NEAR(input->FlyUp, 0.0f, 1e-6f);
}

TEST_F(ControllerInputManagerTest, WithoutControlTheCharacterStillGetsAnEmptyMoveEveryFrame) {
    Load();
    // Starting 3 m up shows that the character is still stepped: it has to fall to the ground
    // while the held Vertical axis moves it nowhere.
    hero->transform()->setPosition({0, 3, 0});
    input->CanControl = false;
    Input::SetVirtualAxis("Vertical", 1);
    Seconds(2.0f);
    EXPECT_NEAR(Pos().y, 0.0f, 0.03f) << "gravity and grounding keep running";
    EXPECT_NEAR(Pos().z, 0.0f, 0.01f);
    EXPECT_EQ(cc->m_Direction, Vec3(0.0f));
    EXPECT_EQ(input->m_Move, Vec3(0.0f)) << "nothing was read";
}

TEST_F(ControllerInputManagerTest, DisablingThePlayerStopsItsFrameTicks) {
    Load();
    Settle();
    GameManager* gm = GameManager::Instance();
    const size_t before = gm->m_TickUpdate.size();
    hero->SetActive(false);
    EXPECT_EQ(gm->m_TickUpdate.size(), before - 2) << "the input reader's tick and the head look-at's";
    hero->SetActive(true);
    // The same count as before also shows that switching the player back on does not register a
    // tick twice.
    EXPECT_EQ(gm->m_TickUpdate.size(), before);
}

TEST_F(ControllerInputManagerTest, CustomFlyAndTheGameManagerToggleTheSameFlag) {
    Load();
    Settle();
    input->CustomFly(true);
    EXPECT_TRUE(cc->Fly());
    input->CustomFly(false);
    EXPECT_TRUE(cc->Fly()) << "false only stores the request";
    EXPECT_FALSE(input->m_Fly);
    // The game manager sends the opposite of the stored request. That was false, so true goes out
    // and toggles flight, which was on, to off. A stored true therefore does not mean that the
    // character is flying.
    GameManager::Instance()->CustomFlyMode();
    EXPECT_FALSE(cc->Fly());
    EXPECT_TRUE(input->m_Fly);
    GameManager::Instance()->SetControlls(false);
    EXPECT_FALSE(input->CanControl);
}

TEST_F(ControllerInputManagerTest, WithoutACameraManagerItWarnsAndMovesAlongWorldAxes) {
    LogCapture log;
    LoadYaml(R"(objects:
  - name: Managers
    components:
      - type: GameManager
        Player: Hero:Animator
  - name: Ground
    position: [0, -0.5, 0]
    components:
      - type: BoxCollider
        size: [200, 1, 200]
  - name: Hero
    prefab: hero
)");
    // This scene has no camera at all, so the Horizontal axis maps straight to world X, halved for
    // walking. The warning is counted over two frames to show that it is not repeated.
    Input::SetVirtualAxis("Horizontal", 1);
    Frames(2);
    EXPECT_EQ(log.Count("[warning] Warning: no main camera found. Third person character needs a Camera tagged "
                        "\"MainCamera\", for camera-relative controls."),
              1);
    EXPECT_EQ(input->m_Move, Vec3(0.5f, 0, 0));
}

}  // namespace
}  // namespace herotest
