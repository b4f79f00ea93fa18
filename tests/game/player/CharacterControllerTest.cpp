// CharacterController.Move step by step, driven directly (the input manager is switched off).
#include "engine/animation/GrounderIK.h"
#include "game/player/HeroMode.h"
#include "tests/game/player/HeroFixture.h"

namespace herotest {
namespace {

// Calls Move and OnAnimatorMove by hand and reads the controller's fields, the animator parameters
// and the rigidbody straight afterwards. Many checks run without stepping a frame, so they see the
// effect of one call, which advances by kFrame.
class CharacterControllerTest : public HeroTest {
protected:
    // The hero standing on the ground, facing +z, with nothing else driving it.
    void Stand(const std::string& extra = "") {
        Load(extra);
        Settle();
        // With the input manager off, its own per-frame Move cannot overwrite what a test has just
        // set.
        input->setEnabled(false);
    }
    // The wall's near face is at z = 0.45 - 0.1 = 0.35, close enough to block the forward ray of a
    // hero standing at the origin without any walking.
    const std::string kWallAhead = R"(  - name: Wall
    position: [0, 1.5, 0.45]
    components:
      - type: BoxCollider
        size: [4, 3, 0.2]
)";
};

TEST_F(CharacterControllerTest, AZeroMoveFacesForwardWithoutTurningAndRestsRunAtThree) {
    Stand();
    // With no damping, Run reaches its resting value of 3 within the single Move, so it can be
    // compared exactly.
    cc->m_RunDampThreshold = 0;
    cc->Move(Vec3(0.0f), false, 0, false);
    EXPECT_EQ(cc->m_MoveDirection, hero->transform()->forward());
    EXPECT_FLOAT_EQ(cc->m_TurnAmount, 0.0f);
    EXPECT_FLOAT_EQ(anim->GetFloat("Walk"), 0.0f);
    EXPECT_FLOAT_EQ(anim->GetFloat("Run"), 3.0f);
    EXPECT_TRUE(cc->m_IsGrounded);
    EXPECT_TRUE(anim->GetBool("OnGround"));
}

TEST_F(CharacterControllerTest, MovesLongerThanOneAreNormalisedAndShorterOnesKept) {
    Stand();
    // (0.99, 0, 0.99) has length 1.40 and is cut to 1, although neither component exceeds 1. (0.5,
    // 0, 0.5) has length 0.7071 and is left alone.
    struct Case {
        Vec3 move;
        float length;
    } cases[] = {{{0, 0, 1.4f}, 1.0f}, {{0.99f, 0, 0.99f}, 1.0f}, {{0, 0, 0.5f}, 0.5f}, {{0.5f, 0, 0.5f}, 0.7071f}};
    for (const Case& c : cases) {
        cc->Move(c.move, false, 0, false);
        EXPECT_NEAR(glm::length(cc->m_Direction), c.length, 1e-4f) << math::ToString(c.move);
        EXPECT_EQ(cc->m_MoveDirection, c.move) << "the raw move is remembered";
        // Move also turns the hero, so the heading is reset to give each case the same starting
        // point.
        hero->transform()->setRotation(Quat(1, 0, 0, 0));
    }
}

// A blocked ray clears the amounts that would push the hero into the wall, while Walk and
// FlyForward keep following the stick.
TEST_F(CharacterControllerTest, ABlockedForwardRayZeroesForwardRunAndJumpForwardButNotWalkOrFlyForward) {
    Stand(kWallAhead);
    cc->m_RunDampThreshold = 0;
    // Thirty frames, half a second, give FlyForward time to climb above 0.9. Resetting the
    // rotation keeps the ray pointing at the wall.
    for (int i = 0; i < 30; ++i) {
        cc->Move({0, 0, 1}, false, 0, true);
        Frames(1);
        hero->transform()->setRotation(Quat(1, 0, 0, 0));
    }
    EXPECT_FALSE(cc->CanMoveForward);
    EXPECT_FLOAT_EQ(cc->m_ForwardAmount, 0.0f);
    EXPECT_FLOAT_EQ(cc->m_RunAmount, 0.0f);
    EXPECT_FLOAT_EQ(anim->GetFloat("JumpForward"), 0.0f);
    EXPECT_FLOAT_EQ(anim->GetFloat("Walk"), 1.0f);
    EXPECT_GT(anim->GetFloat("FlyForward"), 0.9f);
    EXPECT_FALSE(anim->GetBool("CanMove"));
    EXPECT_FLOAT_EQ(anim->GetFloat("Run"), 3.0f) << "not running while blocked";
}

// The move has length 0.5, so it is not normalised, and its local z becomes the forward amount of
// -0.5. The turn amount is the angle to a point straight behind, which is pi.
TEST_F(CharacterControllerTest, MovingBackwardsTurnsAtTheStationaryRateWithNoRunAmount) {
    Stand();
    const float yaw0 = hero->transform()->eulerAngles().y;
    cc->Move({0, 0, -0.5f}, false, 0, false);
    EXPECT_FLOAT_EQ(cc->m_ForwardAmount, -0.5f);
    EXPECT_FLOAT_EQ(cc->m_RunAmount, 0.0f);
    EXPECT_NEAR(cc->m_TurnAmount, math::kPi, 1e-5f);
    // 180 degrees/s per radian x pi radians x one frame.
    const float turned = math::DeltaAngle(yaw0, hero->transform()->eulerAngles().y);
    // 180 x pi / 60 is about 9.42 degrees. The absolute value is used because a half turn may go
    // either way round.
    EXPECT_NEAR(std::abs(turned), 180 * math::kPi * kFrame, 0.01f);
}

// The stick points right, but running in flight replaces it with straight ahead, (0, 0, 1).
TEST_F(CharacterControllerTest, RunWhileFlyingIgnoresTheStickAndGoesStraightAheadAtBoost) {
    Stand();
    cc->setFly(true);
    cc->Move({1, 0, 0}, false, 0, true);
    EXPECT_EQ(cc->m_Direction, Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(cc->m_FlyAmount, 1.0f);
    // Move only stores the direction and amount; this hook turns them into rigidbody velocity, so
    // it has to be called before the speed is read.
    cc->OnAnimatorMove();
    EXPECT_NEAR(glm::length(rb->velocity()), cc->m_FlyBoostMoveSpeed, 1e-3f);
}

TEST_F(CharacterControllerTest, JumpWhileAirborneDoesNothing) {
    Stand();
    hero->transform()->setPosition({0, 5, 0});
    // The hero was moved through its transform, so the physics world must be synced before the
    // ground check in Move can see the new height.
    Physics::SyncTransforms();
    // This Move refreshes the grounded state. Without it the jump below would still be judged by
    // the state from standing on the ground.
    cc->Move(Vec3(0.0f), false, 0, false);
    ASSERT_FALSE(cc->m_IsGrounded);
    const float vy = rb->velocity().y;
    cc->Move(Vec3(0.0f), true, 0, false);
    EXPECT_NEAR(rb->velocity().y, vy, 1e-4f);
    EXPECT_FALSE(cc->m_IsGrounded);
}

// The first Move lets flight take hold and the second carries the jump. The kick leaves its marks,
// with upward velocity at m_JumpPower, ground check distance 0 and root motion off, even though
// the hero ends the call grounded.
TEST_F(CharacterControllerTest, JumpWhileFlyingKicksUpAndTheFlightStepGroundsAgain) {
    Stand();
    cc->setFly(true);
    cc->Move(Vec3(0.0f), false, 0, false);
    cc->Move(Vec3(0.0f), true, 0, false);
    EXPECT_FLOAT_EQ(rb->velocity().y, cc->m_JumpPower);
    EXPECT_TRUE(cc->m_IsGrounded) << "flight forces grounded after the kick";
    EXPECT_FLOAT_EQ(cc->m_GroundCheckDistance, 0.0f);
    EXPECT_FALSE(anim->applyRootMotion);
    Frames(1);
    // The jump may still be blending in after one frame, so the state can be either the current or
    // the next one.
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Jump") || anim->GetNextAnimatorStateInfo(0).IsName("Jump"));
}

// Each Move shifts the field of view by 100 / 60 = 1.67 degrees, so six calls add 10. A run widens
// it up to 60, where it stops.
TEST_F(CharacterControllerTest, TheFieldOfViewMovesAtAHundredDegreesPerSecond) {
    Stand();
    OrbitCamera* cam = PlayerCam();
    cam->fieldOfView = 40;
    for (int i = 0; i < 6; ++i) cc->Move({0, 0, 1}, false, 0, true);  // 0.1 s of running
    EXPECT_NEAR(cam->fieldOfView, 50.0f, 1e-3f);
    for (int i = 0; i < 6; ++i) cc->Move({0, 0, 1}, false, 0, true);
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 1e-3f) << "40 to 60 takes 0.2 s";
    cc->Move({0, 0, 1}, false, 0, true);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f);
    cc->Move({0, 0, 0.5f}, false, 0, false);
    EXPECT_NEAR(cam->fieldOfView, 60.0f - 100 * kFrame, 1e-3f) << "walking narrows it again";
}

TEST_F(CharacterControllerTest, GroundWithinTheFlyClearanceLiftsAtHalfAUnitPerSecondWhateverTheInput) {
    Stand();
    cc->setFly(true);
    // Raising the clearance to 1 makes the ground under the standing hero count as too close,
    // which forces the lift.
    cc->m_FlyGroundCheckDistance = 1;
    for (float flyUp : {-1.0f, 0.0f, 1.0f}) {
        const float y = Pos().y;
        // The lift is written to the position inside Move, 0.5 / 60 = 0.0083 per call, so it shows
        // without stepping a frame. Even a fly-up of -1 cannot cancel it.
        cc->Move(Vec3(0.0f), false, flyUp, false);
        EXPECT_NEAR(Pos().y - y, 0.5f * kFrame, 1e-5f) << "fly up " << flyUp;
    }
    hero->transform()->setPosition({0, 3, 0});
    Physics::SyncTransforms();
    cc->Move(Vec3(0.0f), false, 0, false);
    EXPECT_FLOAT_EQ(Pos().y, 3.0f) << "clear of the ground: no lift";
}

// setFly alone does not touch the body. The next Move applies the change to constraints, gravity
// and foot IK, so a Move follows each switch before anything is checked.
TEST_F(CharacterControllerTest, FlightReleasesHeightAndTheFootIKLandingRestoresBoth) {
    Stand();
    auto* ik = hero->GetComponent<GrounderIK>();
    ASSERT_NE(ik, nullptr);
    EXPECT_TRUE(HasAny(rb->constraints, RigidbodyConstraints::FreezePositionY));
    cc->setFly(true);
    cc->Move(Vec3(0.0f), false, 0, false);
    EXPECT_FALSE(HasAny(rb->constraints, RigidbodyConstraints::FreezePositionY));
    EXPECT_FALSE(rb->useGravity);
    EXPECT_FALSE(ik->enabled());
    cc->setFly(false);
    cc->Move(Vec3(0.0f), false, 0, false);
    EXPECT_TRUE(rb->useGravity);
    EXPECT_TRUE(ik->enabled());
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
}

// The suit follows flight itself, while the trails also need a fast forward amount: 0.5 is too
// little and 1 with Run is enough.
TEST_F(CharacterControllerTest, FlyingFastShowsTheTrailsAndTheHeroSuit) {
    Stand();
    auto* mode = hero->GetComponentInChildren<HeroMode>();
    GameObject* trail = hero->transform()->Find("TrailLeft")->gameObject();
    cc->setFly(true);
    cc->Move({0, 0, 0.5f}, false, 0, false);
    EXPECT_TRUE(mode->isHeroModeOn);
    EXPECT_FALSE(trail->activeSelf()) << "0.5 forward is not fast";
    cc->Move({0, 0, 1}, false, 0, true);
    EXPECT_TRUE(trail->activeSelf());
    cc->setFly(false);
    cc->Move({0, 0, 1}, false, 0, true);
    EXPECT_FALSE(trail->activeSelf()) << "trails only in flight";
    EXPECT_FALSE(mode->isHeroModeOn);
}

// The root-motion hook's velocity in the cases that do not depend on the clip.
TEST_F(CharacterControllerTest, TheRootMotionHookSetsVelocityByCase) {
    Stand();
    // The amounts scale differently by case: 0.5 forward gives 2.5 in the air but 1 when walking
    // by speed, and 0.5 in flight gives 10. Outside flight the vertical speed of -1 is kept; in
    // flight it is replaced, here by 0 because m_FlyUp is 0.
    struct Case {
        const char* name;
        bool grounded, fly, rootMotion;
        float forward, flyAmount;
        Vec3 expected;
    } cases[] = {
        {"airborne", false, false, true, 0.5f, 0.5f, {0, -1, 2.5f}},
        {"flying", true, true, true, 0.5f, 0.5f, {0, 0, 10}},
        {"flying with boost", true, true, true, 1, 1, {0, 0, 60}},
        {"walking by speed", true, false, false, 0.5f, 0.5f, {0, -1, 1}},
        {"running by speed", true, false, false, 1, 1, {0, -1, 5}},
    };
    for (const Case& c : cases) {
        hero->transform()->setRotation(Quat(1, 0, 0, 0));
        // A non-zero vertical speed is set before each case so that keeping it and overwriting it
        // give different results.
        rb->setVelocity({0, -1, 0});
        // The state is written straight into the fields, without a Move that would recompute it,
        // so each row tests the hook alone.
        cc->m_IsGrounded = c.grounded;
        cc->setFly(c.fly);
        cc->UseRootMotion = c.rootMotion;
        cc->m_ForwardAmount = c.forward;
        cc->m_RunAmount = 100 * math::Clamp01(c.forward);
        cc->m_FlyAmount = c.flyAmount;
        cc->m_Direction = {0, 0, c.flyAmount};
        cc->m_FlyUp = 0;
        cc->OnAnimatorMove();
        const Vec3 v = rb->velocity();
        EXPECT_NEAR(glm::length(v - c.expected), 0.0f, 1e-4f) << c.name << ": " << math::ToString(v);
    }
}

// A second of frames with the stick held forward must give one error line, not one per frame, and
// must leave the hero where it is.
TEST_F(CharacterControllerTest, WithoutAGrounderItLogsOnceAndStandsStill) {
    LogCapture log;
    Load();
    cc->m_Grounder.reset();
    Input::SetVirtualAxis("Vertical", 1);
    Seconds(1.0f);
    EXPECT_EQ(log.Count("[error] There is No Grounder Assign To this Object"), 1);
    EXPECT_NEAR(Pos().z, 0.0f, 1e-4f);
}

TEST_F(CharacterControllerTest, WalkersWithoutHeroModeLeaveTheCameraAndConstraintsAlone) {
    Load();
    input->setEnabled(false);
    Settle();
    engine.Destroy(hero->transform()->Find("HeroMode")->gameObject());
    // A frame is stepped so that the destroyed child is gone before the controller's cached
    // reference to it is cleared.
    Frames(1);
    cc->m_heroMode.Reset();
    // A run would widen 40 to about 41.67 in one Move, so an unchanged 40 shows that the camera
    // step was skipped.
    PlayerCam()->fieldOfView = 40;
    cc->Move({0, 0, 1}, false, 0, true);
    EXPECT_FLOAT_EQ(PlayerCam()->fieldOfView, 40.0f);
    EXPECT_GT(cc->m_ForwardAmount, 0.75f) << "the locomotion steps still ran";
}

}  // namespace
}  // namespace herotest
