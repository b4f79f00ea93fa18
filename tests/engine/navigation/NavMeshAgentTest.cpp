/*
 * Runs agents through whole engine frames on small baked floors and checks what game code can see
 * of them: position, velocity, path state and remaining distance. The usual course is to bake,
 * make an agent, run a frame, set a destination and then run frames until Arrived holds or the
 * frame budget is spent. A new destination leaves the path pending until a later frame supplies
 * it, so the order of calls and frames matters in each check. Speed limits per frame rest on the
 * fixture's step of 1/60 s.
 */
#include <cmath>

#include "NavTestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace navtest {
namespace {

using NavMeshAgents = World;

// Leaves height out, so distances are measured along the ground only.
float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// The arrival test game code uses: no path being computed, within stopping distance, and either
// no path or standing still, on a complete path.
bool Arrived(const NavMeshAgent& a) {
    if (a.pathPending() || a.remainingDistance() > a.stoppingDistance) return false;
    // An agent can come to rest and still hold its path, so the speed has to be exactly zero;
    // creeping within the stopping distance is not arrival yet.
    if (a.hasPath() && glm::dot(a.velocity(), a.velocity()) != 0.0f) return false;
    // An agent at rest at the end of a partial path has not arrived, however little of that path
    // remains.
    return a.pathStatus() == NavMeshPathStatus::PathComplete;
}

TEST_F(NavMeshAgents, WalkAroundAWallToTheirDestinationAndStandStill) {
    Bake(FloorWithWall());
    NavMeshAgent* agent = MakeAgent("Guard", {-5, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    // With a request pending and no path yet, the distance is infinite, so a bare distance test
    // cannot mistake the start for arrival.
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));

    Frames(1);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // The straight line is 10 m. From (-5, 0) to the wall's corner at (-0.5, 15) is about 15.7 m,
    // then 1 m across and 15.7 m back, about 32 m in all.
    EXPECT_GT(agent->remainingDistance(), 30.0f) << "around the wall's end, not through it";

    float furthestZ = 0;
    // RunUntil calls the condition before each frame, so it also serves to sample every position
    // on the way. The absolute z lets the agent choose either end of the wall.
    ASSERT_TRUE(RunUntil([&] {
        furthestZ = std::max(furthestZ, std::fabs(agent->transform()->position().z));
        EXPECT_FALSE(std::fabs(agent->transform()->position().x) < 0.5f &&
                     std::fabs(agent->transform()->position().z) < 15)
            << "inside the wall";
        return Arrived(*agent);
    }));
    EXPECT_GT(furthestZ, 15.0f);
    EXPECT_LT(Flat(agent->transform()->position(), {5, 0, 0}), 0.06f);
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 1e-4f);
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    const Vec3 rest = agent->transform()->position();
    Frames(30);
    // Compared exactly: half a second of further frames must not nudge a resting agent at all.
    EXPECT_EQ(agent->transform()->position(), rest);
}

TEST_F(NavMeshAgents, BrakeToAHaltWithinTheirStoppingDistance) {
    Bake(Floor());
    NavMeshAgent* agent = MakeAgent("Guard", {-10, 0, 0});
    agent->stoppingDistance = 2;
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    ASSERT_TRUE(RunUntil([&] { return Arrived(*agent); }));
    const float left = Flat(agent->transform()->position(), {10, 0, 0});
    // The upper bound fails an agent that halts too early, the lower one an agent that ignores
    // stoppingDistance and walks up to the point.
    EXPECT_LE(left, 2.0f);
    EXPECT_GT(left, 0.5f) << "stopped short, not at the destination";
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    // On an open floor the rest of the path is a straight line, so the agent's own figure has to
    // agree with the measured one.
    EXPECT_NEAR(agent->remainingDistance(), left, 1e-3f);
}

TEST_F(NavMeshAgents, HeadingForAnUnreachableTargetFollowAPartialPathAndNeverArrive) {
    Bake(TwoIslands());
    NavMeshAgent* agent = MakeAgent("Guard", {-10, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Frames(5);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    Frames(120);
    // The island ends at x = -5 and the walkable area stays an agent radius of 0.5 inside it,
    // which gives -5.5.
    EXPECT_NEAR(agent->transform()->position().x, -5.5f, 0.3f) << "waits at the near edge";
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_FALSE(Arrived(*agent));
}

TEST_F(NavMeshAgents, TeleportOnWarpButFollowTheirTransformWhenGameCodeMovesIt) {
    Bake(FloorWithWall());
    NavMeshAgent* agent = MakeAgent("Guard", {-5, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({-5, 0, 10}));
    Frames(20);
    ASSERT_GT(glm::length(agent->velocity()), 1.0f);

    // A step by game code: the agent goes on from there, same path, same speed.
    const Vec3 stepped = agent->transform()->position() + Vec3(0.3f, 0, 0);
    agent->transform()->setPosition(stepped);
    Frames(1);
    // The only movement allowed on top of the step is one frame of walking at full speed.
    EXPECT_LT(Flat(agent->transform()->position(), stepped), agent->speed / 60 + 1e-3f) << "not pulled back";
    EXPECT_FALSE(agent->pathPending());
    EXPECT_GT(glm::length(agent->velocity()), 1.0f);

    // Warp through the wall: exactly there, at rest, and planning again from the far side.
    ASSERT_TRUE(agent->Warp({3, 0, 0}));
    // No frame runs between Warp and these checks: position and velocity change within the call,
    // and only the path is left for later.
    EXPECT_EQ(agent->transform()->position(), Vec3(3, 0, 0));
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->destination(), Vec3(-5, 0, 10));
    ASSERT_TRUE(RunUntil([&] { return Arrived(*agent); }));
    EXPECT_LT(Flat(agent->transform()->position(), {-5, 0, 10}), 0.06f);

    // Moving the transform across the wall is a jump, not a walk through it.
    agent->transform()->setPosition({3, 0, 0});
    Frames(1);
    // Again one frame of walking is allowed, this time from the new spot.
    EXPECT_LT(Flat(agent->transform()->position(), {3, 0, 0}), agent->speed / 60 + 1e-3f);

    // z = 100 is 80 m past the floor's edge. A refused Warp must not take the agent out of the
    // crowd.
    EXPECT_FALSE(agent->Warp({0, 0, 100})) << "off the navmesh";
    EXPECT_TRUE(agent->isOnNavMesh());
}

// Keeps its object glued to a point every physics step, as an AI keeps its agent on its body.
class Holder : public Component {
public:
    // The test sets this before each frame; the next physics step writes it over whatever position
    // the agent had walked to.
    Vec3 at{0.0f};
    void FixedUpdate() override { transform()->setPosition(at); }
};

TEST_F(NavMeshAgents, HeldInPlaceByGameCodeEveryPhysicsStepAreNotFoughtByTheCrowd) {
    TypeRegistry::Get().Component<Holder>("NavTestHolder");
    Bake(Floor());
    NavMeshAgent* agent = MakeAgent("Body", {0, 0, 0});
    auto* holder = agent->gameObject()->AddComponent<Holder>();
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    for (int i = 0; i < 120; ++i) {
        // 0.01 m a frame is 0.6 m/s, so the body has come only 1.19 m of the 15 m by the last
        // frame.
        holder->at = Vec3(0.01f * float(i), 0, 0);  // the body creeps along far slower than the agent
        engine.Frame(kDt);
        // At most two frames of the agent's own walking (some frames have no physics step).
        EXPECT_LT(Flat(agent->transform()->position(), holder->at), 2 * agent->speed / 60) << "frame " << i;
    }
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    // The body itself moves at 0.6 m/s, so a value above 1 shows that velocity is not measured
    // from the transform's movement.
    EXPECT_GT(glm::length(agent->velocity()), 1.0f) << "still wants to walk toward the destination";
}

TEST_F(NavMeshAgents, GivenTheSameOrASlowlyMovingDestinationEveryFrameKeepTheirPath) {
    Bake(FloorWithWall());
    NavMeshAgent* agent = MakeAgent("Guard", {-10, 0, -5});
    Frames(1);
    Vec3 target(-10, 0, 10);
    ASSERT_TRUE(agent->SetDestination(target));
    Frames(1);
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(agent->SetDestination(target));
        // Read straight after the call, before a frame could finish a new search: a target that
        // moves 2 cm must not make the agent drop its path.
        EXPECT_FALSE(agent->pathPending()) << "frame " << i;
        target.x += 0.02f;  // a walking target
        engine.Frame(kDt);
    }
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // The target was advanced once more after the last request, so the agent's destination is one
    // step behind it.
    EXPECT_NEAR(agent->destination().x, target.x - 0.02f, 1e-3f);
    // The target stands still from here, but the requests go on every frame and must not keep the
    // agent from arriving.
    ASSERT_TRUE(RunUntil([&] {
        agent->SetDestination(target);
        return Arrived(*agent);
    }));
}

TEST_F(NavMeshAgents, ChasingAFarTargetEveryFrameStillGetAPath) {
    // A serpentine of walls: the path needs far more search than one frame's quick attempt.
    NavGeometry g = Floor(40);
    // Each wall is 72 m long on a floor 80 m wide. Even ones span x = -40 to 32 and odd ones -32
    // to 40, which leaves 8 m gaps on alternating sides, from z = -33 to z = 33.
    for (int i = 0; i < 12; ++i) {
        const float z = -33 + float(i) * 6;
        g.AppendBox({(i % 2) ? 4.0f : -4.0f, 1.5f, z}, {72, 3, 1}, NavArea::kNotWalkable);
    }
    Bake(g);
    NavMeshAgent* agent = MakeAgent("Guard", {0, 0, -38});
    Frames(1);
    Vec3 target(0, 0, 38);
    bool resolved = false;
    // If each new request started the search over, it could stay pending for all 120 frames. The
    // loop ends at the first frame that leaves nothing pending.
    for (int i = 0; i < 120 && !resolved; ++i) {
        ASSERT_TRUE(agent->SetDestination(target));
        target.x += 0.05f;  // the player keeps moving
        engine.Frame(kDt);
        resolved = !agent->pathPending();
    }
    ASSERT_TRUE(resolved);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete) << "to where the target is now";
    EXPECT_NEAR(agent->destination().x, target.x - 0.05f, 1e-3f);
    // The straight line is about 76 m, but the eleven crossings between opposite gaps take at
    // least 64 m each, so a path that cut through walls would fall short.
    EXPECT_GT(agent->remainingDistance(), 300.0f);
}

TEST_F(NavMeshAgents, StoppedBrakeAndHoldThenGoOn) {
    Bake(Floor());
    NavMeshAgent* agent = MakeAgent("Guard", {-10, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Frames(60);
    agent->isStopped = true;
    // A budget of 120 frames instead of the default gives the agent two seconds to brake.
    ASSERT_TRUE(RunUntil([&] { return agent->velocity() == Vec3(0.0f); }, 120));
    const Vec3 held = agent->transform()->position();
    Frames(30);
    EXPECT_EQ(agent->transform()->position(), held);
    // Stopping is a pause: the path is kept, so clearing isStopped is enough to go on, with no new
    // SetDestination.
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(Arrived(*agent));
    agent->isStopped = false;
    ASSERT_TRUE(RunUntil([&] { return Arrived(*agent); }));
    EXPECT_LT(Flat(agent->transform()->position(), {10, 0, 0}), 0.06f);
}

TEST_F(NavMeshAgents, TurnTheirObjectOnlyWhenAskedAndMoveItOnlyWhenAsked) {
    Bake(Floor());
    struct Case {
        bool updatePosition, updateRotation;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        NavMeshAgent* agent = MakeAgent("Guard", {-10, 0, 0});
        agent->updatePosition = c.updatePosition;
        agent->updateRotation = c.updateRotation;
        Frames(1);
        ASSERT_TRUE(agent->SetDestination({-10, 0, 10}));  // due +z, the object faces +z already: turn it away
        // Facing along x puts forward.z near 0, so it can pass 0.99 below only if the agent turns
        // the object back.
        agent->transform()->setEulerAngles({0, 90, 0});
        Frames(90);
        const Vec3 pos = agent->transform()->position();
        // Equality checks both directions: with the flag off the object has to stay behind while
        // nextPosition moves on without it.
        EXPECT_EQ(pos.z > 1, c.updatePosition);
        EXPECT_GT(agent->nextPosition().z, 1.0f) << "the simulation moves either way";
        const Vec3 fwd = agent->transform()->forward();
        EXPECT_EQ(fwd.z > 0.99f, c.updateRotation) << c.updatePosition << c.updateRotation;
        // Destroyed at once, so that the next case's agent does not share its starting point with
        // this one.
        engine.DestroyImmediate(agent->gameObject());
    }
}

TEST_F(NavMeshAgents, WhenDisabledLeaveTheCrowdAndForgetTheirPath) {
    Bake(Floor());
    NavMeshAgent* agent = MakeAgent("Guard", {-10, 0, 0});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Frames(30);
    agent->setEnabled(false);
    const Vec3 there = agent->transform()->position();
    Frames(30);
    EXPECT_EQ(agent->transform()->position(), there);
    EXPECT_FALSE(agent->isOnNavMesh());
    // Outside the crowd a destination is refused, not stored for later.
    EXPECT_FALSE(agent->SetDestination({10, 0, 0}));
    agent->setEnabled(true);
    // Enabling joins the navmesh within the call, with no frame in between, but the earlier
    // destination is not taken up again.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    Frames(10);
    EXPECT_LT(Flat(agent->transform()->position(), there), 1e-3f);
}

TEST_F(NavMeshAgents, FarFromTheNavmeshWarnOnceAndJoinWhenTheyComeNear) {
    Bake(Floor());
    LogCapture log;
    NavMeshAgent* agent = MakeAgent("Guard", {0, 30, 0});
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
        engine.Frame(kDt);
    }
    EXPECT_FALSE(agent->isOnNavMesh());
    // Twenty refused requests and twenty frames lead to a single warning.
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"NavMeshAgent on 'Guard': not on navmesh"});
    // Half a metre above the floor is near enough to join, where 30 m was not.
    agent->transform()->setPosition({0, 0.5f, 0});
    Frames(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 1e-4f) << "put onto the surface";
}

TEST_F(NavMeshAgents, EnabledBeforeTheBakeJoinItAndKeepTheirDestinationsAcrossRebakes) {
    NavMeshAgent* agent = MakeAgent("Guard", {-10, 0, -10});
    EXPECT_FALSE(agent->isOnNavMesh());
    Bake(Floor());
    // The bake itself takes in the waiting agent; no frame has run yet.
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    Frames(30);
    // No SetDestination follows, so the agent has to plan again from its stored destination on the
    // new navmesh.
    Bake(FloorWithWall());
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(RunUntil([&] { return Arrived(*agent); }));
    EXPECT_LT(Flat(agent->transform()->position(), {10, 0, 10}), 0.06f);
}

TEST_F(NavMeshAgents, AskedForTheSameDestinationEveryFrameFollowARebakeThatPutsAWallInTheWay) {
    Bake(Floor());
    NavMeshAgent* agent = MakeAgent("Guard", {-6, 0, 0});
    Frames(1);
    const Vec3 target(6, 0, 0);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(agent->SetDestination(target));
        engine.Frame(kDt);
    }
    Bake(FloorWithWall());  // the straight line is blocked now: the old path and polygons are gone
    // Repeating an unchanged target normally keeps the path, so this fails if that shortcut
    // outlives the navmesh the path was made on.
    ASSERT_TRUE(RunUntil([&] {
        agent->SetDestination(target);
        return Arrived(*agent);
    }));
    EXPECT_LT(Flat(agent->transform()->position(), target), 0.06f);
}

TEST_F(NavMeshAgents, PassEachOtherWithoutOverlapping) {
    Bake(Floor());
    NavMeshAgent* a = MakeAgent("A", {-6, 0, 0});
    NavMeshAgent* b = MakeAgent("B", {6, 0, 0});
    Frames(1);
    ASSERT_TRUE(a->SetDestination({6, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-6, 0, 0}));
    // Larger than any distance on the floor, so the first sample replaces it.
    float closest = 1e9f;
    ASSERT_TRUE(RunUntil([&] {
        closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
        return Arrived(*a) && Arrived(*b);
    }));
    // The agents touch at 1.0 m between centres; 0.8 tolerates a slight squeeze but not walking
    // through each other.
    EXPECT_GT(closest, 0.8f) << "radii 0.5 each";
}

TEST_F(NavMeshAgents, OutgrowTheCrowdWithoutLosingAnyone) {
    Bake(Floor());
    std::vector<NavMeshAgent*> agents;
    // Fifteen to a row, 2.5 m apart, in ten rows 2 m apart: x runs from -18 to 17 and z from -18
    // to 0, clear of the truck at z = 15.
    for (int i = 0; i < 150; ++i) agents.push_back(MakeAgent("A" + std::to_string(i), {-18.0f + float(i % 15) * 2.5f, 0, -18.0f + float(i / 15) * 2.0f}));
    NavMeshAgent* big = MakeAgent("Truck", {0, 0, 15});
    big->radius = 3;  // wider than the crowd was made for
    agents.push_back(big);
    Frames(1);
    // 150 agents and the truck.
    EXPECT_GE(nav.crowdCapacity(), 151);
    for (auto* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh()) << a->name();
        EXPECT_TRUE(a->SetDestination(a->transform()->position() + Vec3(0, 0, 1)));
    }
    // Only asks that no request stays stuck within 60 frames, not that anyone arrives.
    ASSERT_TRUE(RunUntil([&] {
        for (auto* a : agents)
            if (a->pathPending()) return false;
        return true;
    }, 60));
}

}  // namespace
}  // namespace navtest
