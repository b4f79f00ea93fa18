/*
 * Tests the layer collision matrix and material combining on bare objects first, then the same
 * types loaded through Content. The first tests call the settings and materials directly and
 * compare masks, version numbers and the exact text Validate returns. The later ones use a fixture
 * that points Content at the test folder, load a scene or asset, and step the world to see that
 * the loaded values really steer the bodies.
 */
#include <algorithm>

#include "engine/content/Content.h"
#include "engine/content/LoadError.h"

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

TEST(PhysicsSettings, StartsWithEveryLayerTouchingEveryOther) {
    PhysicsSettings s;
    for (int a = 0; a < 32; ++a) EXPECT_EQ(s.CollisionMask(a), ~0u) << a;
    EXPECT_FALSE(s.GetIgnoreLayerCollision(0, 31));
}

// A pair is stored in the masks of both layers, so either order of arguments gives the same
// result. The version must move when the matrix changes and stay still when a call changes
// nothing, so that a reader comparing versions sees real changes alone.
TEST(PhysicsSettings, IgnoringAPairClearsBothDirectionsAndCountsAsAChange) {
    PhysicsSettings s;
    uint32_t v = s.matrixVersion();
    s.IgnoreLayerCollision(31, 3);
    EXPECT_TRUE(s.GetIgnoreLayerCollision(3, 31));
    EXPECT_TRUE(s.GetIgnoreLayerCollision(31, 3));
    EXPECT_EQ(s.CollisionMask(31), ~(1u << 3));
    EXPECT_EQ(s.CollisionMask(3), ~(1u << 31));
    EXPECT_NE(s.matrixVersion(), v);
    v = s.matrixVersion();
    s.IgnoreLayerCollision(3, 31);  // already so: no change
    EXPECT_EQ(s.matrixVersion(), v);
    s.IgnoreLayerCollision(3, 31, false);
    EXPECT_EQ(s.CollisionMask(3), ~0u);
    // Both numbers fall outside 0..31. The call must leave the masks as they are, and not shift by
    // a bad amount.
    s.IgnoreLayerCollision(-1, 40);  // out of range: ignored
    EXPECT_EQ(s.CollisionMask(0), ~0u);
}

TEST(PhysicsSettings, ValidateBuildsTheMatrixFromLayerNamesOrNumbers) {
    Engine engine;  // the layer names are its own
    Layers::SetName(8, "Player");
    PhysicsSettings s;
    // Water resolves to layer 4 without being named here, and a number written as text is taken as
    // the layer itself.
    s.ignoreCollisions = {{"Player", "Water"}, {"9", "31"}};
    EXPECT_EQ(s.Validate(), "");
    EXPECT_TRUE(s.GetIgnoreLayerCollision(4, 8));
    EXPECT_TRUE(s.GetIgnoreLayerCollision(31, 9));
    // Entries are counted from 1 in the message, so the misspelt second pair is entry 2. Further
    // down, 32 is refused because the last layer is 31.
    s.ignoreCollisions = {{"Player", "Water"}, {"Playr", "1"}};
    EXPECT_EQ(s.Validate(), "ignoreCollisions entry 2: unknown layer 'Playr'");
    s.ignoreCollisions = {{"32", "0"}};
    EXPECT_EQ(s.Validate(), "ignoreCollisions entry 1: unknown layer '32'");
}

// Where the modes differ, one of them wins whole: Minimum over Average gives 0.2 and not 0.4,
// Multiply over Minimum gives 0.2 * 0.6 = 0.12, and Maximum over Multiply gives 0.6.
TEST(PhysicsMaterial, CombinesByTheStrongerOfTheTwoModes) {
    using C = PhysicsMaterialCombine;
    EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.2f, C::Average, 0.6f, C::Average), 0.4f);
    EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.2f, C::Minimum, 0.6f, C::Average), 0.2f);
    EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.2f, C::Minimum, 0.6f, C::Multiply), 0.12f);
    EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.2f, C::Maximum, 0.6f, C::Multiply), 0.6f);
    PhysicsMaterial m;
    EXPECT_EQ(m.Validate(), "");
    m.bounciness = 1.5f;
    EXPECT_EQ(m.Validate(), "bounciness 1.50 is outside 0..1");
}

class PhysicsContentTest : public PhysicsTest {
protected:
    // Runs after the base has installed physics and before any test body, so every load in these
    // tests resolves against the fixtures folder.
    PhysicsContentTest() { Content::SetRoot(std::string(QV_TEST_DIR) + "/fixtures"); }
};

TEST_F(PhysicsContentTest, ScenesBuildCollidersAndBodiesWithTheirMaterials) {
    Content::LoadSceneFromString(engine, R"(
objects:
  - name: Ground
    position: [0, -0.5, 0]
    components:
      - type: BoxCollider
        size: [20, 1, 20]
  - name: Ball
    position: [0, 2, 0]
    components:
      - type: SphereCollider
        radius: 0.25
        material: physics/rubber
      - type: Rigidbody
        mass: 3
        constraints: FreezeRotation
        interpolation: Interpolate
  - name: Zone
    components:
      - type: CapsuleCollider
        isTrigger: true
        direction: 0
        height: 4
  - name: Ramp
    components:
      - type: MeshCollider
        vertices: [[0, 0, 0], [0, 0, 1], [1, 0, 0]]
        indices: [0, 1, 2]
)",
                                 "Level", "level.yaml");
    GameObject* ball = engine.Find("Ball");
    ASSERT_NE(ball, nullptr);
    auto* rb = ball->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 3);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
    auto* sphere = ball->GetComponent<SphereCollider>();
    ASSERT_TRUE(sphere->material);
    EXPECT_FLOAT_EQ(sphere->material->bounciness, 0.8f);
    EXPECT_EQ(sphere->material->bounceCombine, PhysicsMaterialCombine::Maximum);
    EXPECT_TRUE(engine.Find("Zone")->GetComponent<CapsuleCollider>()->isTrigger);
    EXPECT_EQ(engine.Find("Ramp")->GetComponent<MeshCollider>()->indices.size(), 3u);
    // The upward speed is highest just after the bounce and gravity then eats it, so the peak is
    // gathered over every step. The ball's underside falls 1.75 m, and sqrt(2 * 9.81 * 1.75) is
    // about 5.86. Keeping 0.8 of that gives about 4.7, and the limit of 0.7 leaves room for step
    // error.
    float fastestUp = 0;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        fastestUp = std::max(fastestUp, rb->velocity().y);
    }
    EXPECT_EQ(world->builtColliderCount(), 4u);
    EXPECT_GT(fastestUp, 0.7f * 5.86f);  // lands at about 5.9 m/s and keeps 0.8 of it
}

TEST_F(PhysicsContentTest, ASettingsAssetLoadsAndTakesOver) {
    // Named before the load, because Validate looks layer names up when it builds the matrix.
    Layers::SetName(8, "Player");
    auto settings = Content::Load<PhysicsSettings>("physics/settings");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(Layers::NameToLayer("Water"), 8));
    Physics::SetSettings(settings);
    EXPECT_EQ(Physics::gravity(), Vec3(0, -20, 0));
    EXPECT_FALSE(Physics::queriesHitTriggers());

    Box("Pool", {0, -0.5f, 0}, {10, 1, 10})->gameObject()->setLayer(4);
    Rigidbody* swimmer = Ball("Swimmer", {0, 1, 0}, 0.5f, true);
    swimmer->gameObject()->setLayer(8);
    // Thirty steps of 0.02 s are 0.6 s. At -20 the ball falls about 3.6 m from y = 1 and reaches a
    // speed of 12, whereas a pool that stopped it would hold it at y = 0.5.
    Steps(30);
    EXPECT_LT(swimmer->transform()->position().y, -1.0f);  // Water and layer 8 never touch
    EXPECT_NEAR(swimmer->velocity().y, -20 * 0.6f, 0.05f);
}

// A failed load gives back an empty reference and one warning. The warnings come in the order of
// the loads, so index 0 belongs to the settings and index 1 to the material.
TEST_F(PhysicsContentTest, BadSettingsAndMaterialsAreLoadErrorsOfTheirFiles) {
    LogCapture log;
    EXPECT_FALSE(Content::Load<PhysicsSettings>("physics/badsettings"));
    EXPECT_FALSE(Content::Load<PhysicsMaterial>("physics/slippery"));
    std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("badsettings"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("unknown layer 'Watr'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("bounciness 1.50 is outside 0..1"), std::string::npos) << warnings[1];
}

}  // namespace
}  // namespace engine::test
