// The camera manager: look input to the orbit cameras, the pivot carried along and its pitch limit.
#include "engine/camera/VirtualCamera.h"
#include "game/presentation/CameraUpdateChanger.h"
#include "game/presentation/MainCameraBlendController.h"
#include "tests/game/player/HeroFixture.h"

namespace herotest {
namespace {

class CameraManagerTest : public HeroTest {
protected:
    // Goes through the manager's reference rather than the scene path, because the pivot leaves
    // the hero when the manager initialises.
    Transform* Pivot() const { return cm->FollowTarget->transform(); }
};

// Angles run from 0 to 360, so -20 is written as 340. Values above 180 are raised to at least 340
// and values below 180 are lowered to at most 40: 200 becomes 340 and 100 becomes 40. Exactly 180
// belongs to neither half and comes back unchanged.
TEST(CameraManagerPitchLimit, KeepsPitchBetweenMinusTwentyAndFortyDegrees) {
    struct Case {
        float in, out;
    } cases[] = {{200, 340}, {100, 40}, {350, 350}, {30, 30}, {0, 0}, {40, 40}, {340, 340}, {41, 40}, {339, 340}, {180, 180}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CameraManager::LimitPitch(c.in), c.out) << c.in;
}

TEST_F(CameraManagerTest, InitClearsAxisNamesAndDetachesThePivotKeepingItsOffset) {
    Load();
    Frames(1);
    EXPECT_EQ(Pivot()->parent(), nullptr);
    EXPECT_EQ(cm->FollowTargetOffset, Vec3(0, 1.5f, 0));
    // With no axis names the orbit cameras have no input axis of their own to read; the manager
    // hands them their values instead.
    for (auto& cam : cm->MainCamera) {
        EXPECT_TRUE(cam->headingAxis.inputAxisName.empty());
        EXPECT_TRUE(cam->heightAxis.inputAxisName.empty());
    }
    EXPECT_EQ(cm->Controller.get(), input);
    ASSERT_NE(cm->camera.get(), nullptr);
}

TEST_F(CameraManagerTest, ACameraManagerListedBeforeTheGameManagerIsStillInitialisedFromIt) {
    // The two searches include the indentation and the type key, so the cut does not stop early at
    // the DefaultCameraShaker line, which also mentions ImpulseSource. The block keeps its indent
    // and fits under the new root's components unchanged.
    std::string yaml = SliceYaml("");
    // Move the camera manager onto a root of its own, ahead of the game manager's.
    const std::string cmBlock = yaml.substr(yaml.find("      - type: CameraManager"),
                                            yaml.find("      - type: ImpulseSource") - yaml.find("      - type: CameraManager"));
    yaml.erase(yaml.find(cmBlock), cmBlock.size());
    yaml.replace(yaml.find("objects:\n"), 9, "objects:\n  - name: Cameras\n    components:\n" + cmBlock);
    LoadYaml(yaml);
    Frames(1);
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->gameObject()->name(), "Cameras");
    EXPECT_EQ(Pivot()->parent(), nullptr) << "Init ran";
    // The pivot no longer has a parent to move it, so reaching (3, 1.5, 2), the hero's place plus
    // the 1.5 m offset, shows that the manager is being stepped.
    hero->transform()->setPosition({3, 0, 2});
    Frames(3);
    EXPECT_NEAR(glm::length(Pivot()->position() - Vec3(3, 1.5f, 2)), 0.0f, 0.05f) << "on the physics-step list: the pivot follows";
}

TEST_F(CameraManagerTest, ThePivotFollowsThePlayerAndTurnsByTheLookInput) {
    Load();
    Frames(1);
    hero->transform()->setPosition({3, 0, 2});
    Input::SetVirtualAxis("Mouse X", 2);
    Frames(1);  // the value is sampled now
    // Read after the sampling frame, which may itself have turned the pivot. The direct call below
    // then adds exactly one step: an input of 2 times 1.5 is 3 degrees.
    const float yaw0 = Pivot()->eulerAngles().y;
    cm->CameraInputCheck();
    EXPECT_NEAR(glm::length(Pivot()->position() - Vec3(3, 1.5f, 2)), 0.0f, 0.05f);
    EXPECT_NEAR(math::DeltaAngle(yaw0, Pivot()->eulerAngles().y), 2 * 1.5f, 1e-3f);
    for (auto& cam : cm->MainCamera) EXPECT_FLOAT_EQ(cam->headingAxis.inputAxisValue, cm->x);
}

TEST_F(CameraManagerTest, PitchIsClampedOnThePivotAndRollCleared) {
    Load();
    Frames(1);
    struct Case {
        float pitch, expected;
    } cases[] = {{200, 340}, {100, 40}, {350, 350}, {30, 30}};
    for (const Case& c : cases) {
        // The pivot has no parent by now, so its local angles are also its world angles. The roll
        // of 10 must come back as 0 while the yaw is kept.
        Pivot()->setLocalEulerAngles({c.pitch, 25, 10});
        const float yaw = Pivot()->localEulerAngles().y;  // a pitch past 90 reads back with the yaw flipped
        cm->CameraInputCheck();
        const Vec3 e = Pivot()->localEulerAngles();
        EXPECT_NEAR(e.x, c.expected, 0.01f) << c.pitch;
        EXPECT_NEAR(math::DeltaAngle(e.y, yaw), 0.0f, 0.01f) << c.pitch;
        EXPECT_NEAR(math::DeltaAngle(e.z, 0), 0.0f, 0.01f) << c.pitch;
    }
}

TEST_F(CameraManagerTest, WithoutControlTheCamerasGetZeroInputAndThePivotStays) {
    Load();
    Frames(1);
    Input::SetVirtualAxis("Mouse X", 1);
    Input::SetVirtualAxis("Mouse Y", 1);
    // Taken away before a frame can sample the axes set above, so neither value reaches the
    // cameras.
    input->CanControl = false;
    const Quat rot = Pivot()->rotation();
    const Vec3 pos = Pivot()->position();
    hero->transform()->setPosition({5, 0, 5});
    Frames(10);
    EXPECT_EQ(cm->x, 0.0f);
    EXPECT_EQ(cm->y, 0.0f);
    for (auto& cam : cm->MainCamera) {
        EXPECT_EQ(cam->headingAxis.inputAxisValue, 0.0f);
        EXPECT_EQ(cam->heightAxis.inputAxisValue, 0.0f);
    }
    // Exact comparison, because the pivot must not be written at all, even though the hero has
    // moved to (5, 0, 5) and a following pivot would go with it.
    EXPECT_EQ(Pivot()->rotation(), rot);
    EXPECT_EQ(Pivot()->position(), pos);
}

// Headings are signed while euler angles are not: a yaw of 270 becomes -90, and facing that way is
// the direction (-1, 0, 0). The signed range includes 180 but not -180, so both inputs give 180.
TEST_F(CameraManagerTest, ResetBackTurnsEveryOrbitHeadingToThePlayersSignedYaw) {
    Load();
    Frames(1);
    input->CanControl = false;  // keep the pivot still
    hero->transform()->setLocalEulerAngles({0, 270, 0});
    cm->CameraResetBack();
    for (auto& cam : cm->MainCamera) EXPECT_NEAR(cam->headingAxis.value, -90.0f, 1e-3f);
    const Vec3 f = Pivot()->forward();
    EXPECT_NEAR(f.x, -1.0f, 1e-3f) << "the pivot faces where the player faces";
    EXPECT_NEAR(f.y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(CameraManager::SignedYaw(180), 180.0f);
    EXPECT_FLOAT_EQ(CameraManager::SignedYaw(-180), 180.0f);
    EXPECT_FLOAT_EQ(CameraManager::SignedYaw(90), 90.0f);
}

TEST_F(CameraManagerTest, TheSettersReachTheBrain) {
    Load();
    Frames(1);
    cm->ChangeCameraUpdateMode(BrainUpdateMethod::SmartUpdate);
    EXPECT_EQ(cm->CameraBrain->updateMethod, BrainUpdateMethod::SmartUpdate);
    // The three values are the style, the time in seconds and an empty custom curve.
    cm->BlendModeChange({CameraBlendStyle::Linear, 0.75f, {}});
    EXPECT_EQ(cm->CameraBrain->defaultBlend.style, CameraBlendStyle::Linear);
    EXPECT_FLOAT_EQ(cm->CameraBrain->defaultBlend.time, 0.75f);
}

TEST_F(CameraManagerTest, EventListHelpersSetTheUpdateMethodBlendAndHeadings) {
    Load(R"(  - name: Helpers
    components:
      - type: CameraUpdateChanger
        m_UpdateMethod: LateUpdate
      - type: MainCameraBlendController
)");
    Frames(1);
    GameObject* helpers = engine.Find("Helpers");
    helpers->GetComponent<CameraUpdateChanger>()->ChangeCameraUpdateMode();
    EXPECT_EQ(cm->CameraBrain->updateMethod, BrainUpdateMethod::LateUpdate);
    auto* blend = helpers->GetComponent<MainCameraBlendController>();
    // The scene text gives this component no fields, so the blend that reaches the brain is its
    // default: HardIn over half a second.
    blend->setCamera();
    EXPECT_EQ(cm->CameraBrain->defaultBlend.style, CameraBlendStyle::HardIn);
    EXPECT_FLOAT_EQ(cm->CameraBrain->defaultBlend.time, 0.5f);
    EXPECT_TRUE(cm->CameraBrain->enabled());
    input->CanControl = false;
    hero->transform()->setLocalEulerAngles({0, 200, 0});
    const Quat pivot = Pivot()->rotation();
    // Does less than the manager's function of the same name: the orbit headings turn to the
    // player's yaw, 200 - 360 = -160, but the pivot keeps its rotation exactly.
    blend->CameraResetBack();
    for (auto& cam : cm->MainCamera) EXPECT_NEAR(cam->headingAxis.value, -160.0f, 1e-3f);
    EXPECT_EQ(Pivot()->rotation(), pivot) << "the pivot is left alone";
}

TEST_F(CameraManagerTest, FewerThanTwoOrbitCamerasLogOneErrorAndTheHeroStillMoves) {
    LogCapture log;
    // Loaded directly because Load takes no camera list, so Bind has to be called by hand.
    Content::LoadSceneFromString(engine, SliceYaml("", true, "[CamRig/Low:OrbitCamera]"), "HeroSlice", "hero_slice.yaml");
    Bind();
    Settle();
    Input::SetVirtualAxis("Vertical", 1);
    Seconds(1.0f);
    // Counted after about 90 frames, so an error logged per frame would show up. The second check
    // pins the wording, and the last one shows that the hero can still walk with a camera missing.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Count("[error] CameraManager on 'Managers' lists 1 orbit camera(s) in MainCamera; it needs at least "
                        "two (entry 1 is the player's)"),
              1);
    EXPECT_GT(Pos().z, 1.0f);
}

}  // namespace
}  // namespace herotest
