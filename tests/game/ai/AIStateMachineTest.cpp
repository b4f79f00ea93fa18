// The state machine's rules on a bare controller: tick order, last transition wins, the
// RemainInState identity rule, the one-frame-late "Detect" bool, and bad state assets.
#include "game/ai/AIState.h"

#include "engine/core/Transform.h"
#include "tests/game/ai/AIFixture.h"

namespace aitest {
namespace {

// Exercises the controller's transition rules with fixture assets on an object that has no body
// and no agent. Most cases build it with BareAI, step whole frames, then read its public fields or
// the counters kept in the test assets. Those counters live in the same asset objects that the
// states refer to, so a test zeroes them before it counts. Ticking starts only once a GameManager
// is in the scene, which BareAI supplies. The final cases load broken or self-referring state
// assets instead.
class AIStateMachine : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        UseFixtures();
    }
};

TEST_F(AIStateMachine, WhenTwoTransitionsFireTheLaterWinsAndEveryConditionIsAskedEveryTick) {
    AIController* ai = BareAI("states/two_fire");
    auto counted = Asset<TestCondition>("conditions/counted");
    counted->calls = 0;
    Frames(1);  // Start finds the game manager at once; the first tick follows in the same frame
    ASSERT_TRUE(ai->initialised());
    EXPECT_EQ(ai->CurrentState, Asset<AIState>("states/c"));
    EXPECT_EQ(counted->calls, 1) << "asked although the first transition had already changed the state";
    Frames(1);
    EXPECT_EQ(counted->calls, 1) << "state c asks nothing";
}

TEST_F(AIStateMachine, ANewStatesActionsFirstRunOnTheNextTick) {
    AIController* ai = BareAI("states/stay_remain");
    auto count = Asset<TestAction>("actions/count");
    count->runs = 0;
    // The action runs once per tick, and the frame in which the controller starts already ticks,
    // so two frames make exactly two runs.
    Frames(2);
    EXPECT_EQ(count->runs, 2);
    ai->TransitionToState(Asset<AIState>("states/c"));
    Frames(1);
    EXPECT_EQ(count->runs, 2) << "state c has no actions";
}

TEST_F(AIStateMachine, TheSentinelLeavesStateAndReactionFlagsButNamingTheStateItselfClearsThem) {
    // Both states end the tick on themselves, one through the RemainInState asset and one by its
    // own name, so CurrentState cannot tell them apart; only the two flags can.
    struct Case {
        const char* state;
        bool flagsKept;
    } cases[] = {{"states/stay_remain", true}, {"states/stay_self", false}};
    for (const Case& c : cases) {
        AIController* ai = BareAI(c.state);
        // The flags are set after this frame, so exactly one tick decides whether they survive.
        Frames(1);
        ai->Reacting = true;
        ai->SingleReaction = true;
        Frames(1);
        EXPECT_EQ(ai->CurrentState, Asset<AIState>(c.state)) << c.state;
        EXPECT_EQ(ai->Reacting, c.flagsKept) << c.state;
        EXPECT_EQ(ai->SingleReaction, c.flagsKept) << c.state;
        // Without this the controller would go on ticking beside the next case's one.
        engine.DestroyImmediate(ai->gameObject());
    }
}

TEST_F(AIStateMachine, TwoEmptyReferencesCountAsTheSentinelAndAChangeLeavesStayAndTheWaypointIndex) {
    AIController* ai = BareAI("states/c");
    // The rule compares identities, so a null target matches a null RemainInState and the call
    // changes nothing.
    ai->RemainInState = nullptr;
    ai->Reacting = true;
    ai->TransitionToState(nullptr);
    EXPECT_EQ(ai->CurrentState, Asset<AIState>("states/c"));
    EXPECT_TRUE(ai->Reacting);
    ai->Stay = true;
    ai->CurrentWaypoint = 3;
    // No frame runs in this test, so what is cleared or kept is the work of TransitionToState
    // alone. Index 3 has no route behind it; it differs from 0 so that a reset would show.
    ai->TransitionToState(Asset<AIState>("states/b"));
    EXPECT_FALSE(ai->Reacting);
    EXPECT_TRUE(ai->Stay);
    EXPECT_EQ(ai->CurrentWaypoint, 3);
}

TEST_F(AIStateMachine, AStateWithNoTransitionsIsLeftOnlyFromOutside) {
    AIController* ai = BareAI("states/c");
    Frames(30);
    EXPECT_EQ(ai->CurrentState, Asset<AIState>("states/c"));
}

TEST_F(AIStateMachine, NothingTicksBeforeTheGameManagerExists) {
    // Built by hand, because BareAI would add the GameManager whose absence is the point.
    GameObject* go = engine.CreateGameObject("AI");
    auto* ai = go->AddComponent<AIController>();
    ai->CurrentState = Asset<AIState>("states/stay_remain");
    auto count = Asset<TestAction>("actions/count");
    count->runs = 0;
    Frames(5);
    EXPECT_FALSE(ai->initialised());
    EXPECT_EQ(count->runs, 0);
    engine.CreateGameObject("Managers")->AddComponent<GameManager>();
    Frames(3);
    EXPECT_TRUE(ai->initialised());
    EXPECT_GT(count->runs, 0);
}

TEST_F(AIStateMachine, TheDetectBoolFollowsTargetIsPlayerOneFrameLate) {
    AIController* ai = BareAI("states/c", true);
    GameObject* player = engine.CreateGameObject("Player");
    auto* playerAnim = player->AddComponent<Animator>();
    GameManager* gm = engine.Find("Managers")->GetComponent<GameManager>();
    // Set before the first frame, so the find-player routine has a player to find when the
    // controller starts.
    gm->Player = Ref<Animator>(playerAnim);
    Frames(2);
    ASSERT_TRUE(ai->TargetisPlayer()) << "the find-player routine aims at the player";
    Animator* anim = ai->m_Animator.get();
    ASSERT_TRUE(anim);
    Frames(1);
    EXPECT_TRUE(anim->GetBool("Detect"));
    // The bool shows the result of the frame before, so a change needs two frames to arrive. After
    // this call the first frame still gives true although detecting() is already false, and the
    // second gives false; going back to the player lags in the same way.
    ai->SetTarget(engine.CreateGameObject("Elsewhere")->transform());
    Frames(1);
    EXPECT_TRUE(anim->GetBool("Detect")) << "still last frame's value";
    EXPECT_FALSE(ai->detecting());
    Frames(1);
    EXPECT_FALSE(anim->GetBool("Detect"));
    ai->SetTargetPlayer();
    Frames(1);
    EXPECT_FALSE(anim->GetBool("Detect"));
    Frames(1);
    EXPECT_TRUE(anim->GetBool("Detect"));
}

TEST_F(AIStateMachine, TheAnimatorsInteractingAndLookingAroundAreCopiedEveryFrame) {
    AIController* ai = BareAI("states/c", true);
    Frames(2);
    // The bools are set on the animator, not on the controller, so the fields checked below can
    // only become true through the copy.
    ai->m_Animator->SetBool("Interacting", true);
    ai->m_Animator->SetBool("LookingAround", true);
    Frames(1);
    EXPECT_TRUE(ai->Reacting);
    EXPECT_TRUE(ai->LookingAround);
    EXPECT_TRUE(ai->StopAgent());
}

// Bad state assets fail only the AI that names them: one error line with the file and line of
// the problem, that AI's controller stays off, and the rest of the scene loads and plays.
TEST_F(AIStateMachine, ABadStateAssetFailsOnlyTheAIThatNamesIt) {
    struct Case {
        const char* state;
        std::string where;  // file:line:col of the problem
        std::string what;
    } cases[] = {
        {"states/missing_action", "states/missing_action.yaml:4:5", "AIState.Actions[1]: no asset 'actions/cuont'"},
        {"states/missing_condition", "states/missing_condition.yaml:3:17", "no asset 'conditions/maybe'"},
        {"states/empty_slot", "states/empty_slot.yaml:1:1", "Transitions[1].FalseState is empty"},
        {"states/leads_to_broken", "states/missing_action.yaml:4:5", "no asset 'actions/cuont'"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Scene* s = Content::LoadSceneFromString(engine, std::string(R"(objects:
  - name: Bad
    components:
      - type: AIController
        CurrentState: )") + c.state + R"(
  - name: Fine
)",
                                               "Guards", "guards.yaml");
        ASSERT_TRUE(s) << c.state;
        auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.state;
        // Position 5:23 follows from the scene text: CurrentState is on its fifth line, and 8
        // spaces plus the 14 characters of "CurrentState: " put the value at column 23. Changing
        // the text above it moves the number.
        EXPECT_EQ(errors[0].rfind("guards.yaml:5:23: AIController.CurrentState: ", 0), 0u) << errors[0];
        // For leads_to_broken the place lies in missing_action.yaml, where the bad name stands,
        // not in the state that leads there.
        EXPECT_NE(errors[0].find(c.where), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.what), std::string::npos) << errors[0];
        EXPECT_TRUE(engine.Find("Fine")) << "the rest of the scene is there";
        EXPECT_FALSE(engine.Find("Bad")->GetComponent<AIController>()->enabled()) << c.state;
        // Find goes by name and each case reuses these two, so leftovers could be found in place
        // of the next case's objects.
        for (GameObject* o : {engine.Find("Bad"), engine.Find("Fine")}) engine.DestroyImmediate(o);
    }
}

TEST_F(AIStateMachine, StatesThatLeadToEachOtherLoad) {
    auto self = Asset<AIState>("states/stay_self");
    ASSERT_EQ(self->Transitions.size(), 1u);
    // The reference must resolve to the very object being loaded; a second copy would fail this
    // pointer comparison.
    EXPECT_EQ(self->Transitions[0].FalseState, self);
}

}  // namespace
}  // namespace aitest
