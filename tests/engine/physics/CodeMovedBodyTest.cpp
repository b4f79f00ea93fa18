// A dynamic body that game code walks through its transform (a navigation agent, a tween) must be
// found by sphere overlaps where the code put it, however long the code has held it up.
#include <functional>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

constexpr uint32_t kDefaultLayer = 1u << 0;

// Walks its object along +x at `speed` m/s, held a little over the floor, after Update as a
// navigation agent does.
class Walker : public Component {
public:
    float speed = 2;
    float x = 0;
    void LateUpdate() override {
        x += speed * Time::deltaTime();
        transform()->setPosition({x, 0.05f, 0});
    }
};

// What a blast in game code sees during Update: is the walker's capsule where it was walked to?
class Blaster : public Component {
public:
    Walker* walker = nullptr;
    int blasts = 0, misses = 0;
    void Update() override {
        if (!walker) return;
        ++blasts;
        if (Physics::OverlapSphere({walker->x, 1.05f, 0}, 0.1f, kDefaultLayer).empty()) ++misses;
    }
};

struct BodyCase {
    const char* name;
    std::function<void(Rigidbody&)> setup;
};

class CodeMovedBodyTest : public PhysicsTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(CodeMovedBodyTest, ABlastFindsItWhereTheCodeWalkedIt) {
    Box("Floor", {0, -0.5f, 0}, {400, 1, 400});
    GameObject* robot = Object("Robot", {0, 0.05f, 0});
    auto* capsule = robot->AddComponent<CapsuleCollider>();
    capsule->center = {0, 1, 0};  // its feet clear the floor by 0.15 m: nothing holds it up but the code
    capsule->radius = 0.35f;
    capsule->height = 1.8f;
    auto* rb = robot->AddComponent<Rigidbody>();
    rb->mass = 90;
    GetParam().setup(*rb);
    auto* walker = robot->AddComponent<Walker>();
    auto* blaster = Object("Blaster")->AddComponent<Blaster>();
    Steps(2);
    blaster->walker = walker;
    // Frames a little shorter than the fixed step, so some frames have no step at all.
    const float frame = Time::fixedDeltaTime() * 0.8f;
    for (int i = 0; i < 500; ++i) engine.Frame(frame);  // eight seconds of walking
    EXPECT_EQ(blaster->misses, 0) << "of " << blaster->blasts << " blasts";
    EXPECT_NEAR(rb->transform()->position().y, 0.05f, 0.06f) << "it neither sank nor flew off";
    EXPECT_GT(rb->velocity().y, -1.0f) << "gravity did not pile up under the held body";
}

// Code that turns a body, or carries it along its own fall, leaves its speed alone.
class Spinner : public Component {
public:
    float push = 0;  // metres per frame moved down with the fall
    void Update() override {
        transform()->Rotate({0, 5, 0});
        transform()->setPosition(transform()->position() + Vec3(0, -push, 0));
    }
};

class CodeMovedFallTest : public PhysicsTest {};

TEST_F(CodeMovedFallTest, TurningOrPushingAFallingBodyKeepsItsFall) {
    for (float push : {0.0f, 0.01f}) {
        Rigidbody* ball = Ball("Ball", {push * 1000, 100, 0}, 0.5f, true);
        ball->gameObject()->AddComponent<Spinner>()->push = push;
        Steps(50);  // one second
        EXPECT_LT(ball->velocity().y, -9.0f) << "push " << push;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, CodeMovedBodyTest,
    ::testing::Values(BodyCase{"Plain", [](Rigidbody&) {}},
                      BodyCase{"RotationFrozen", [](Rigidbody& rb) { rb.constraints = RigidbodyConstraints::FreezeRotation; }},
                      BodyCase{"Interpolated",
                               [](Rigidbody& rb) {
                                   rb.constraints = RigidbodyConstraints::FreezeRotation;
                                   rb.interpolation = RigidbodyInterpolation::Interpolate;
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
