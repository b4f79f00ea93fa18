// The shipped guard: walking its route through its own CharacterController, the agent kept on
// the body, waypoint waits, and routes that are set up wrong.
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/PatrolAction.h"
#include "game/ai/WayPointGenerator.h"
#include "game/player/CharacterController.h"
#include "tests/game/ai/AIFixture.h"

namespace aitest {
namespace {

// Runs the shipped guard through patrol, chase and catch on a baked floor. The controller chooses
// a target, the agent on a child object finds the way, and the body walks by its own velocity
// while FixedUpdate keeps the agent beside it. LoadGuardScene has to come first in each test,
// since it fills in guard, hero and ai. Most tests step frames and watch the result; two isolate
// one part, by calling FixedUpdate directly or by switching the controller off.
class Guard : public AITest {};

TEST_F(Guard, WalksItsRouteOnItsOwnLegsWaitingAtEachWaypoint) {
    LoadGuardScene(kRoute);
    ASSERT_TRUE(ai->enabled());
    ASSERT_TRUE(RunUntil([&] { return ai->Stay; }, 60)) << "it starts on waypoint A and waits there first";
    // The index moves on when the wait begins, so it names the waypoint to visit next and not the
    // one the guard stands on.
    EXPECT_EQ(ai->CurrentWaypoint, 1);
    Transform* body = guard->transform();
    Transform* agentT = ai->agent->transform();
    EXPECT_EQ(agentT->parent(), body) << "the agent rides on a direct child";
    Vec3 last = body->position();
    float biggestStep = 0, farthestAgent = 0, fastest = 0, lowest = body->position().y;
    int frames = 0;
    // With two waypoints the index wraps from 1 to 0 on arrival at B, so index 0 together with
    // Stay means waiting at B. The limit of 900 frames is 15 s, which 6 m allows at an average of
    // 0.4 m/s.
    for (; frames < 900 && !(ai->CurrentWaypoint == 0 && ai->Stay); ++frames) {
        Frames(1);
        Vec3 p = body->position();
        lowest = std::min(lowest, p.y);
        // Height is left out here because the lowest value tracks it. The limit of 0.1 m per frame
        // equals 6 m/s, far above a patrol walk but well below a jump to the waypoint.
        biggestStep = std::max(biggestStep, glm::length(Vec3(p.x - last.x, 0, p.z - last.z)));
        farthestAgent = std::max(farthestAgent, glm::length(agentT->position() - p));
        fastest = std::max(fastest, glm::length(guard->GetComponent<Rigidbody>()->velocity()));
        last = p;
    }
    ASSERT_LT(frames, 900) << "never reached B; guard at " << math::ToString(body->position());
    EXPECT_NEAR(body->position().x, 6, 0.8f) << "arrived at B";
    EXPECT_GT(frames, 60) << "6 m at patrol speed takes more than a second";
    EXPECT_LT(biggestStep, 0.1f) << "walked, not teleported";
    EXPECT_GT(fastest, 0.3f) << "the body's own velocity carried it";
    EXPECT_LT(farthestAgent, 0.8f) << "the agent stays with the body";
    EXPECT_GT(lowest, -0.05f) << "its feet stay on the floor: a grounded walker's height is held, not left to gravity";
    EXPECT_FLOAT_EQ(ai->agent->speed, 0.5f) << "the patrol action's speed";
    // 45 frames are 0.75 s, longer than the 0.5 s wait.
    Frames(45);
    EXPECT_FALSE(ai->Stay) << "the 0.5 s wait at B is over";
}

TEST_F(Guard, TheAgentIsWarpedToTheBodyWhenMoreThanHalfAMetreAwayElseMoved) {
    LoadGuardScene(kRoute);
    Frames(2);
    Vec3 body = guard->transform()->position();
    // The offsets 0.6 and 0.3 lie on either side of the half-metre limit.
    struct Case {
        float offset;
        bool warped;
    } cases[] = {{2.0f, true}, {0.6f, true}, {0.3f, false}};
    for (const Case& c : cases) {
        auto* agent = ai->agent.get();
        // Sets the agent off the body by hand. No frame runs inside the loop, so the body stays at
        // the position read above and no navigation step comes between this call and the checks.
        // With 2.0 the simulated position jumps back 2 m; with 0.3 it stays where it was put,
        // although the transform is on the body in both cases.
        agent->Warp(body + Vec3(c.offset, 0, 0));
        Vec3 before = agent->nextPosition();
        ai->FixedUpdate();
        EXPECT_NEAR(glm::length(agent->transform()->position() - body), 0, 0.05f) << c.offset;
        // A warp moves the simulated position at once; a plain move waits for the next nav step.
        EXPECT_EQ(glm::length(agent->nextPosition() - before) > 0.1f, c.warped) << c.offset;
    }
}

TEST_F(Guard, OverridingTheRouteMidWaitReleasesItAndHeadsForTheNewFirstWaypoint) {
    LoadGuardScene(std::string(kRoute) + R"(  - name: Other
    components:
      - type: WayPointGenerator
        waypoints: [Other/C]
    children:
      - name: C
        position: [0, 0, 5]
        components:
          - {type: WaypointPatrolTimer, waitTimer: 0}
)");
    ASSERT_TRUE(RunUntil([&] { return ai->Stay; }, 60));
    // The guard is waiting at A with its index already at 1, so both the flag and the index have
    // something to reset. They change within the call, while the new target is checked after a
    // tick.
    ai->OverideWaypoints(engine.Find("Other")->GetComponent<WayPointGenerator>());
    EXPECT_FALSE(ai->Stay);
    EXPECT_EQ(ai->CurrentWaypoint, 0);
    Frames(1);
    EXPECT_EQ(ai->target.get(), engine.Find("Other/C")->transform());
    // One waypoint with no wait: the index stays 0 and the guard keeps waiting there.
    ASSERT_TRUE(RunUntil([&] { return ai->Stay; }, 900));
    EXPECT_EQ(ai->CurrentWaypoint, 0);
    Frames(1);
    EXPECT_FALSE(ai->Stay) << "a zero wait ends on the next frame";
}

TEST_F(Guard, SeesTheHeroAheadChasesItAndCatchesIt) {
    LoadGuardScene(kRoute);
    hero->transform()->setPosition({0, 0, 8});
    auto chase = Content::Load<AIState>("ai/states/chase");
    auto caught = Content::Load<AIState>("ai/states/caught");
    ASSERT_TRUE(RunUntil([&] { return ai->CurrentState == chase; }, 30)) << "seen within the cone at 8 m";
    EXPECT_NE(ai->target.get(), hero->transform()) << "the chase action first runs on the next tick";
    Frames(1);
    EXPECT_EQ(ai->target.get(), hero->transform());
    EXPECT_FALSE(ai->Stay);
    ASSERT_TRUE(RunUntil([&] { return ai->CurrentState == caught; }, 600))
        << "caught; guard at " << math::ToString(guard->transform()->position());
    float d = glm::length(guard->transform()->position() - hero->transform()->position());
    EXPECT_LT(d, 1.2f);
    // The caught state was entered at the end of a tick, so its own actions need a further one
    // before the reaction shows.
    Frames(2);
    EXPECT_TRUE(ai->SingleReaction) << "the catch reaction ran once";
    auto next = ai->m_Animator->GetNextAnimatorStateInfo(0);
    EXPECT_TRUE(next.IsName("Caught") || ai->m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Caught"));
}

TEST_F(Guard, ADetectionStateTurnsTheGuardToTheHeroAboutTheVerticalOnly) {
    LoadGuardScene(kRoute);
    hero->transform()->setPosition({8, 0, 0});  // to its right, outside the cone
    Frames(2);
    // With the component off its tick cannot change state or target, so the turn has to come from
    // playing the Detect state.
    ai->setEnabled(false);
    ai->m_Animator->Play("Detect", 0);
    Frames(40);
    Vec3 f = guard->transform()->forward();
    // A forward x above 0.9 means within about 26 degrees of the hero's direction; the guard
    // started out facing +z, where x is 0.
    EXPECT_GT(f.x, 0.9f) << math::ToString(f);
    EXPECT_NEAR(f.y, 0, 1e-3f);
}

// A route set up wrong fails only that guard: one error line at the guard's place in the file.
TEST_F(Guard, ARouteSetUpWrongFailsOnlyThatGuard) {
    // The overrides become lines of the guard's AIController and extra is appended as scene
    // objects. The last case sets only StoppingDistance, which replaces the default text and so
    // leaves the guard without a route.
    struct Case {
        std::string overrides, extra, what;
    } cases[] = {
        {"        Waypoints: Empty\n", "  - name: Empty\n    components:\n      - type: WayPointGenerator\n",
         "its route 'Empty' has no waypoints"},
        {"        Waypoints: Bare\n",
         "  - name: Bare\n    components:\n      - type: WayPointGenerator\n        waypoints: [Bare/W]\n    children:\n"
         "      - name: W\n",
         "waypoint 'Bare/W' has no WaypointPatrolTimer"},
        {"        StoppingDistance: 1\n", "", "no Waypoints route"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        LoadGuardScene(c.extra, c.overrides);
        auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0], "guards.yaml:17:9: AIController on 'Guard': ai/actions/patrol in state ai/states/patrol: " +
                                 c.what + "; it stays off")
            << errors[0];
        EXPECT_FALSE(ai->enabled());
        EXPECT_TRUE(hero->GetComponent<CharacterController>()->enabled()) << "the rest plays";
        // Each case loads the same names again, so the old objects must go before the next Find.
        // Empty and Bare exist in one case each, hence the null check.
        for (const char* n : {"Managers", "Ground", "Hero", "Guard", "Empty", "Bare"})
            if (GameObject* o = engine.Find(n)) engine.DestroyImmediate(o);
    }
}

}  // namespace
}  // namespace aitest
