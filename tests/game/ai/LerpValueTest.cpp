// IK weight fades over scaled time, driven from event lists.
#include "game/ai/LerpValue.h"

#include "engine/animation/FullBodyBipedIK.h"
#include "engine/animation/LookAtIK.h"
#include "engine/core/Time.h"
#include "tests/game/ai/AIFixture.h"

namespace aitest {
namespace {

// Checks that a fade carries a solver's weight from one end to the other over Duration in scaled
// time, then leaves it alone. One object holds the fade component and both solvers; the two-number
// Lerp acts on the solver in IK, the others on the one passed in. SetUp runs a frame first,
// because a fade takes its first step at the call with the last frame's time.
class LerpValueFade : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        UseFixtures();
        GameObject* go = engine.CreateGameObject("Actor");
        lerp = go->AddComponent<LerpValue>();
        look = go->AddComponent<LookAtIK>();
        body = go->AddComponent<FullBodyBipedIK>();
        lerp->IK = Ref<LookAtIK>(look);
        Frames(1);
    }
    LerpValue* lerp = nullptr;
    LookAtIK* look = nullptr;
    FullBodyBipedIK* body = nullptr;
};

TEST_F(LerpValueFade, EachOperationFadesItsSolverAndEndsExactlyOnItsEndWeight) {
    struct Case {
        const char* what;
        std::function<void()> start;
        IKSolver* solver;
        float from, to;
    } cases[] = {
        {"Lerp(start, end)", [&] { lerp->Lerp(1, 0); }, look, 1, 0},
        {"Lerp(look-at)", [&] { lerp->Lerp(look); }, look, 0, 1},
        {"Unlerp(look-at)", [&] { lerp->Unlerp(look); }, look, 1, 0},
        {"Lerp(full body)", [&] { lerp->Lerp(body); }, body, 0, 1},
        {"Unlerp(full body)", [&] { lerp->Unlerp(body); }, body, 1, 0},
    };
    for (const Case& c : cases) {
        // Neither end weight, so a fade that began from the current value would fail the first
        // check.
        c.solver->weight = 0.5f;
        c.start();
        // The first step runs at the call, with the last frame's time.
        EXPECT_NEAR(c.solver->weight, c.from + (c.to - c.from) * (kFrame / 0.5f), 1e-4f) << c.what;
        // With the call's own step this makes 11 of 30 steps, a change of about 0.37.
        Frames(10);
        EXPECT_GT(std::abs(c.solver->weight - c.from), 0.2f) << c.what << ": halfway";
        Frames(30);
        EXPECT_EQ(c.solver->weight, c.to) << c.what;
        c.solver->weight = 0.25f;
        Frames(2);
        EXPECT_EQ(c.solver->weight, 0.25f) << c.what << ": no step after the end";
    }
}

TEST_F(LerpValueFade, ANonPositiveDurationChangesNothingAndTimeScaleZeroHolds) {
    look->weight = 0.3f;
    lerp->Duration = 0;
    lerp->Lerp(look);
    Frames(2);
    EXPECT_EQ(look->weight, 0.3f);
    lerp->Duration = 0.5f;
    lerp->Lerp(look);
    // Read after the call, since its first step has already moved the weight.
    float held = look->weight;
    Time::setTimeScale(0);
    Frames(20);
    EXPECT_EQ(look->weight, held);
    Time::setTimeScale(1);
    Frames(40);
    EXPECT_EQ(look->weight, 1.0f);
}

TEST_F(LerpValueFade, AHiddenObjectStopsItsFadesWhereTheyAre) {
    lerp->Lerp(look);
    Frames(5);
    float at = look->weight;
    lerp->gameObject()->SetActive(false);
    // Longer than the whole fade, so one still running would reach 1.
    Frames(40);
    EXPECT_EQ(look->weight, at);
}

}  // namespace
}  // namespace aitest
