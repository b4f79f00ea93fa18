// Scenario tests of how the hero feels with the shipped prefab's fields, driven by the sticks.
#include "tests/game/player/HeroFixture.h"

namespace herotest {
namespace {

// Measures the hero through displacement over whole seconds rather than through rigidbody
// velocity, so the checks cover what a player would see.
class HeroFeelTest : public HeroTest {
protected:
    // Gives the average speed along world z. Sideways motion is ignored, backward motion gives a
    // negative result, and seconds is a divisor, so it must not be zero.
    float ForwardSpeedOver(float seconds) {
        const float z0 = Pos().z;
        Seconds(seconds);
        return (Pos().z - z0) / seconds;
    }
};

TEST_F(HeroFeelTest, FullStickWalksSteadilyAndRunIsFaster) {
    Load();
    Settle();
    Input::SetVirtualAxis("Vertical", 1);
    // This first second absorbs the start-up, so the two one-second windows that follow can be
    // compared as steady walking.
    Seconds(1.0f);
    const float walk1 = ForwardSpeedOver(1.0f);
    const float walk2 = ForwardSpeedOver(1.0f);
    EXPECT_GT(walk1, 1.0f);
    EXPECT_NEAR(walk1, walk2, 0.1f) << "walking speed is steady";
    EXPECT_NEAR(Pos().y, 0.0f, 0.02f);

    Input::SetVirtualButton("Run", true);
    Seconds(1.5f);
    const float run = ForwardSpeedOver(1.0f);
    EXPECT_GT(run, walk2 * 2) << "walk " << walk2 << " run " << run;
    EXPECT_NEAR(Pos().x, 0.0f, 0.05f) << "straight ahead";
}

TEST_F(HeroFeelTest, AJumpFromFlatGroundLandsBackOnIt) {
    Load();
    Settle();
    Input::SetVirtualButton("Jump", true);
    Frames(1);
    // Releasing after one frame makes this a single press, so the hero is not asked to jump again
    // on landing.
    Input::SetVirtualButton("Jump", false);
    float top = 0;
    // 150 frames are 2.5 s, enough to rise and land. The peak is recorded on the way because the
    // final height is back near zero.
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        top = std::max(top, Pos().y);
    }
    EXPECT_GT(top, 2.0f);
    EXPECT_TRUE(cc->m_IsGrounded);
    EXPECT_NEAR(Pos().y, 0.0f, 0.03f);
    EXPECT_NEAR(cc->m_GroundCheckDistance, 0.5f, 1e-6f) << "the check values are restored once falling";
}

// The box is 0.3 high and centred at y = 0.15, so its top is at 0.3. It spans z from 2 to 6, and
// the asserts on z make sure the height is read while standing on it.
TEST_F(HeroFeelTest, StepsUpToThirtyCentimetresAreClimbed) {
    Load(R"(  - name: Step
    position: [0, 0.15, 4]
    components:
      - type: BoxCollider
        size: [4, 0.3, 4]
)");
    Settle();
    Input::SetVirtualAxis("Vertical", 1);
    Seconds(3.0f);
    ASSERT_GT(Pos().z, 2.6f);
    ASSERT_LT(Pos().z, 5.6f);
    EXPECT_NEAR(Pos().y, 0.3f, 0.03f);
}

// The wall is 0.4 thick and centred at z = 3, so its near face is at 2.8 and the hero must stop
// short of 2.51. Stick and Run stay held for the last second to show that it does not creep on.
TEST_F(HeroFeelTest, AWallStopsForwardMotion) {
    Load(R"(  - name: Wall
    position: [0, 1.5, 3]
    components:
      - type: BoxCollider
        size: [4, 3, 0.4]
)");
    Settle();
    Input::SetVirtualAxis("Vertical", 1);
    Input::SetVirtualButton("Run", true);
    Seconds(3.0f);
    const float z = Pos().z;
    EXPECT_LT(z, 2.8f - 0.3f + 0.01f) << "the body stays clear of the wall";
    EXPECT_FALSE(cc->CanMoveForward);
    EXPECT_FLOAT_EQ(cc->m_ForwardAmount, 0.0f);
    Seconds(1.0f);
    EXPECT_NEAR(Pos().z, z, 0.01f);
}

TEST_F(HeroFeelTest, AFortyDegreeSlopeIsWalkedUpAndStoodOnWithoutSliding) {
    // Rises toward +z from the ground at z = 5.87.
    Load(R"(  - name: Ramp
    position: [0, 0, 6]
    rotation: [-40, 0, 0]
    components:
      - type: BoxCollider
        size: [4, 0.2, 12]
)");
    Settle();
    Input::SetVirtualAxis("Vertical", 1);
    Seconds(6.0f);
    // The top face lies 0.1 from the box centre along its normal, so above z = 6 it is 0.1 / cos
    // 40 = 0.131 high. Following the slope down to y = 0 goes back 0.131 / tan 40 = 0.156, giving
    // about 5.84.
    const float rampStart = 6.0f - 0.1f / std::cos(40 * math::kDeg2Rad) / std::tan(40 * math::kDeg2Rad);
    const Vec3 up = Pos();
    ASSERT_GT(up.z, rampStart + 1.0f) << "walked onto the slope";
    EXPECT_NEAR(up.y, (up.z - rampStart) * std::tan(40 * math::kDeg2Rad), 0.15f);
    Input::SetVirtualAxis("Vertical", 0);
    // Half a second lets the walk die out before the rest position is taken, so the next 2 s
    // measure sliding alone.
    Seconds(0.5f);
    const Vec3 rest = Pos();
    Seconds(2.0f);
    EXPECT_NEAR(glm::length(Pos() - rest), 0.0f, 0.03f) << "no sliding back";
}

TEST_F(HeroFeelTest, FlightHoldsHeightWithNoInputAndClimbsWithE) {
    Load();
    Settle();
    Input::FeedKey(KeyCode::F, true);
    // F toggles flight, so it is held for a single frame.
    Frames(1);
    Input::FeedKey(KeyCode::F, false);
    ASSERT_TRUE(cc->Fly());
    Seconds(3.0f);  // lifts clear of the ground first
    const float held = Pos().y;
    EXPECT_GT(held, 0.9f);
    Seconds(2.0f);
    EXPECT_NEAR(Pos().y, held, 0.05f);

    Input::FeedKey(KeyCode::E, true);
    Seconds(1.0f);
    Input::FeedKey(KeyCode::E, false);
    EXPECT_GT(Pos().y, held + 5.0f);
}

}  // namespace
}  // namespace herotest
