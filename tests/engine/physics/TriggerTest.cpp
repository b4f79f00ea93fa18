/*
 * Drives the physics in fixed steps and checks which trigger events are reported, and to whom. A
 * parameterised test moves a body through a volume and compares the step numbers of enter and exit
 * with ones computed from geometry. The remaining tests place overlapping colliders, change one
 * thing (destroy, disable, hide, move, layers) and read what the ContactLog components recorded as
 * lines such as "enter Ball". A log must be attached before the steps that produce the events,
 * since it is a component that receives them as callbacks.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

// A body 0.5 m in radius (or half size) crosses a trigger volume at 5 m/s, 0.1 m per step, at
// height y. The two overlap exactly while |x| < bound. The body starts so that after step 20
// it is 0.005 m short of the overlap; the exit comes with the first step that ends beyond it.
// A contact threshold, a stale contact or a bounding-box test would shift enter or exit.
enum class Mover { Sphere, Box, Capsule, TriggerOnBody };
enum class Volume { Box, Sphere };
struct CrossingCase {
    const char* name;
    Mover mover;
    Volume volume;  // box 1.08 m, or sphere 0.54 m in radius, at the origin
    float y;        // the mover's height
    float bound;    // |x| below which the two overlap
};

// kStep is metres per step, not seconds: 0.1 m at 5 m/s means a fixed step of 0.02 s. Changing the
// speed or the physics step means changing this too.
constexpr float kSpeed = 5.0f, kStep = 0.1f;

class TriggerCrossingTest : public PhysicsTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(TriggerCrossingTest, EntersAndExitsOnTheStepsOfTheTrueCrossing) {
    const CrossingCase& c = GetParam();
    GameObject* volumeObject = Object("Volume", {0, 0, 0});
    Collider* volume;
    if (c.volume == Volume::Sphere) {
        auto* s = volumeObject->AddComponent<SphereCollider>();
        s->radius = 0.54f;
        volume = s;
    } else {
        auto* b = volumeObject->AddComponent<BoxCollider>();
        b->size = Vec3(1.08f);
        volume = b;
    }
    // Exactly one side of the pair is a trigger. In the TriggerOnBody case the box is solid and
    // the moving child is the trigger, yet the log on the box must still hear of it.
    volume->isTrigger = c.mover != Mover::TriggerOnBody;
    auto* volumeLog = volumeObject->AddComponent<ContactLog>();

    // For bound 1.04 this gives x0 = -3.045: the body is at -1.045 after step 20, still outside,
    // and at -0.945 after step 21, inside.
    const float x0 = -(c.bound + 0.005f) - 20 * kStep;
    GameObject* mover = Object("Mover", {x0, c.y, 0});
    auto* rb = mover->AddComponent<Rigidbody>();
    // Without gravity the height stays at c.y, on which the bound of the grazing cases depends.
    rb->useGravity = false;
    switch (c.mover) {
        case Mover::Sphere: mover->AddComponent<SphereCollider>(); break;
        case Mover::Box: mover->AddComponent<BoxCollider>(); break;
        case Mover::Capsule: mover->AddComponent<CapsuleCollider>(); break;
        // The collider sits on a child without a Rigidbody of its own, so it moves with the
        // parent's body.
        case Mover::TriggerOnBody: Object("Foot", {0, 0, 0}, mover->transform())->AddComponent<SphereCollider>()->isTrigger = true; break;
    }
    rb->setVelocity({kSpeed, 0, 0});
    // Counts up from the enter step to the first step that ends at or beyond the bound. For bound
    // 1.04, step 40 ends at 0.955 and step 41 at 1.055, so the exit is due on step 41.
    long exitStep = 21;
    while (x0 + kStep * float(exitStep) < c.bound) ++exitStep;
    // The ten extra steps give a repeated enter or exit time to show up in the counts below.
    Steps(int(exitStep) + 10);
    // These two are ASSERTs because the lines after them index element 0, which an empty log does
    // not have.
    ASSERT_EQ(volumeLog->enterSteps.size(), 1u);
    ASSERT_EQ(volumeLog->exitSteps.size(), 1u);
    EXPECT_EQ(volumeLog->enterSteps[0], 21);
    EXPECT_EQ(volumeLog->exitSteps[0], exitStep);
}

// At height 0.6 the spheres touch at |x| = sqrt(1.0816 - 0.36), about 0.849. Their bounding boxes
// would already overlap at 1.04, which the body passes on step 19 instead of 21.
const float kGrazeSpheres = std::sqrt(1.04f * 1.04f - 0.6f * 0.6f);          // centres 1.04 apart
// The centre is 0.9 - 0.54 = 0.36 above the box's top, so the sphere reaches sqrt(0.25 - 0.1296),
// about 0.347, sideways at that level. The bound is therefore about 0.887.
const float kGrazeBoxTop = 0.54f + std::sqrt(0.25f - 0.36f * 0.36f);         // sphere over the box's top edge
// The bound of 1.04 is the sum of the two half widths, 0.54 + 0.5. GoogleTest puts each case's
// name into the test name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, TriggerCrossingTest,
                         ::testing::Values(CrossingCase{"SphereThroughBox", Mover::Sphere, Volume::Box, 0, 1.04f},
                                           CrossingCase{"BoxThroughSphere", Mover::Box, Volume::Sphere, 0, 1.04f},
                                           CrossingCase{"CapsuleThroughBox", Mover::Capsule, Volume::Box, 0, 1.04f},
                                           CrossingCase{"SphereGrazingSphere", Mover::Sphere, Volume::Sphere, 0.6f, kGrazeSpheres},
                                           CrossingCase{"SphereGrazingBoxEdge", Mover::Sphere, Volume::Box, 0.9f, kGrazeBoxTop},
                                           CrossingCase{"TriggerOnBodyOverSolidBox", Mover::TriggerOnBody, Volume::Box, 0, 1.04f}),
                         [](const auto& info) { return std::string(info.param.name); });

class TriggerTest : public PhysicsTest {
protected:
    // A trigger box at the origin and a ball resting inside it.
    void SetUpBallInside() {
        volume = Box("Volume", {0, 0, 0}, Vec3(4.0f));
        volume->isTrigger = true;
        volumeLog = volume->gameObject()->AddComponent<ContactLog>();
        ball = Ball("Ball", {0, 0, 0});
        ballLog = ball->gameObject()->AddComponent<ContactLog>();
        // The enter event is logged within these steps, so a test that calls this starts with one
        // "enter" line in both logs.
        Steps(2);
    }
    // These pointers stay null until SetUpBallInside runs. They do not own anything: the objects
    // belong to the engine and can be destroyed during a test.
    BoxCollider* volume = nullptr;
    ContactLog* volumeLog = nullptr;
    Rigidbody* ball = nullptr;
    ContactLog* ballLog = nullptr;
};

TEST_F(TriggerTest, BothObjectsAndTheBodysObjectHearOfIt) {
    GameObject* hero = Object("Hero", {0, 5, 0});
    auto* rb = hero->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* heroLog = hero->AddComponent<ContactLog>();
    GameObject* foot = Object("Foot", {0, -0.5f, 0}, hero->transform());
    foot->AddComponent<SphereCollider>()->isTrigger = true;
    auto* footLog = foot->AddComponent<ContactLog>();
    BoxCollider* ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
    auto* groundLog = ground->gameObject()->AddComponent<ContactLog>();
    // The foot's lowest point starts at 5 - 0.5 - 0.5 = 4.0 and the ground's top is at 0.5. At 0.2
    // m per step the gap of 3.5 m closes on step 18, and after step 20 the foot is still inside,
    // so no exit is logged.
    rb->setVelocity({0, -10, 0});
    Steps(20);
    EXPECT_EQ(footLog->lines, std::vector<std::string>{"enter Ground"});
    EXPECT_EQ(heroLog->lines, std::vector<std::string>{"enter Ground"});
    // The ground is told of the collider's own object, Foot, and not of Hero, which carries the
    // body.
    EXPECT_EQ(groundLog->lines, std::vector<std::string>{"enter Foot"});
}

TEST_F(TriggerTest, AColliderThatStaysInsideEntersOnce) {
    SetUpBallInside();
    Steps(30);
    EXPECT_EQ(volumeLog->lines, std::vector<std::string>{"enter Ball"});
    EXPECT_EQ(ballLog->lines, std::vector<std::string>{"enter Volume"});
}

TEST_F(TriggerTest, AColliderDestroyedInsideGivesNoExit) {
    SetUpBallInside();
    engine.Destroy(ball->gameObject());
    Steps(5);
    // Only the volume's log is read, because the ball's log goes away with its object.
    EXPECT_EQ(volumeLog->lines, std::vector<std::string>{"enter Ball"});
}

TEST_F(TriggerTest, AColliderDisabledOrHiddenInsideGivesNoExitAndEntersAgainWhenBack) {
    SetUpBallInside();
    ball->GetComponent<SphereCollider>()->setEnabled(false);
    Steps(3);
    ball->GetComponent<SphereCollider>()->setEnabled(true);
    Steps(3);
    ball->gameObject()->SetActive(false);
    Steps(3);
    ball->gameObject()->SetActive(true);
    Steps(3);
    // One enter comes from the set-up, one after the collider is enabled again and one after the
    // object is active again. No exit stands between them.
    EXPECT_EQ(volumeLog->lines, (std::vector<std::string>{"enter Ball", "enter Ball", "enter Ball"}));
}

TEST_F(TriggerTest, AVolumeDisabledAroundAColliderGivesNoExit) {
    SetUpBallInside();
    volume->setEnabled(false);
    Steps(3);
    EXPECT_EQ(ballLog->lines, std::vector<std::string>{"enter Volume"});
}

TEST_F(TriggerTest, TwoStaticCollidersNeverMeetButAKinematicBodyDoes) {
    BoxCollider* v = Box("Volume", {0, 0, 0}, Vec3(4.0f));
    v->isTrigger = true;
    auto* log = v->gameObject()->AddComponent<ContactLog>();
    Box("Wall", {1, 0, 0});
    Steps(3);
    EXPECT_TRUE(log->lines.empty());
    // The kinematic ball starts 10 m away, outside the volume's half size of 2 m, so the enter can
    // come only from the move below.
    Rigidbody* lift = Ball("Lift", {10, 0, 0});
    lift->isKinematic = true;
    Steps(1);
    lift->MovePosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(log->lines, std::vector<std::string>{"enter Lift"});
}

TEST_F(TriggerTest, LayersThatIgnoreEachOtherMeetNoTriggers) {
    Physics::IgnoreLayerCollision(8, 9);
    BoxCollider* v = Box("Volume", {0, 0, 0}, Vec3(4.0f));
    v->isTrigger = true;
    v->gameObject()->setLayer(9);
    auto* log = v->gameObject()->AddComponent<ContactLog>();
    Ball("Ball", {0, 0, 0})->gameObject()->setLayer(8);
    Steps(3);
    EXPECT_TRUE(log->lines.empty());
    Physics::IgnoreLayerCollision(8, 9, false);
    // The ball has been inside the whole time: lifting the ignore rule is enough for the next step
    // to report an enter, without any movement.
    Steps(1);
    EXPECT_EQ(log->lines, std::vector<std::string>{"enter Ball"});
}

// Turns itself off after the first trigger; the engine still tells it about later ones.
class OneShot : public Component {
public:
    int heard = 0;
    void OnTriggerEnter(Collider&) override {
        ++heard;
        setEnabled(false);
    }
};

TEST_F(TriggerTest, DisabledComponentsStillHearTheirObjectsTriggers) {
    BoxCollider* v = Box("Volume", {0, 0, 0});
    v->isTrigger = true;
    auto* shot = v->gameObject()->AddComponent<OneShot>();
    Rigidbody* a = Ball("A", {0, 0, 0});
    Steps(2);
    // A has already made the component disable itself, so the second count can come only from a
    // call on a disabled component.
    Ball("B", {0, 0, 0.2f});
    Steps(2);
    EXPECT_EQ(shot->heard, 2);
    (void)a;
}

// Throws from its callback: the next receiver still hears the event.
class Thrower : public Component {
public:
    void OnTriggerEnter(Collider&) override { throw MissingReference("a reference is not set"); }
};

TEST_F(TriggerTest, AThrowingReceiverIsLoggedAndTheOthersStillRun) {
    // The capture has to exist before the steps run, or the error line would not be in it.
    LogCapture capture;
    BoxCollider* v = Box("Volume", {0, 0, 0});
    v->isTrigger = true;
    // Added ahead of the log, so that a throw that stopped the remaining receivers would leave the
    // log empty.
    v->gameObject()->AddComponent<Thrower>();
    auto* log = v->gameObject()->AddComponent<ContactLog>();
    Ball("Ball", {0, 0, 0});
    Steps(2);
    EXPECT_EQ(log->lines, std::vector<std::string>{"enter Ball"});
    EXPECT_EQ(capture.Count("[error] OnTriggerEnter of Component on 'Volume': a reference is not set"), 1);
}

}  // namespace
}  // namespace engine::test
