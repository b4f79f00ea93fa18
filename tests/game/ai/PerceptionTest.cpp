// What a guard notices: sight along a ray to the hero's detection box inside the view cone,
// hearing behind it; and the chase and caught ranges.
#include <optional>

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/ai/ChaseAction.h"
#include "game/ai/ChaseCondition.h"
#include "game/ai/LookForPlayerCondition.h"
#include "game/ai/ReactionAction.h"
#include "game/ai/TargetCaughtCondition.h"
#include "tests/game/ai/AIFixture.h"

namespace aitest {
namespace {

class Perception : public AITest {
protected:
    // The guard at the origin, its own tick off, so each case asks the condition itself.
    void Stand() {
        LoadGuardScene(std::string(kRoute) + R"(  - name: Wall
    position: [-3, 1.5, 0]
    components:
      - type: BoxCollider
        size: [0.2, 3, 4]
)");
        Frames(2);
        ASSERT_TRUE(ai->initialised());
        ai->setEnabled(false);
        anim = ai->m_Animator.get();
        ASSERT_TRUE(anim);
    }
    void Place(float guardYaw, const Vec3& heroAt) {
        guard->transform()->setPosition(Vec3(0.0f));
        guard->transform()->setRotation(glm::angleAxis(glm::radians(guardYaw), math::kUp));
        hero->transform()->setPosition(heroAt);
        Physics::SyncTransforms();
    }
    // The state the animator is fading to (or plays) after the frame's evaluation.
    std::string FadingTo() {
        Frames(1);
        auto next = anim->GetNextAnimatorStateInfo(0);
        return next.valid ? next.name : anim->GetCurrentAnimatorStateInfo(0).name;
    }
    Animator* anim = nullptr;
};

TEST_F(Perception, SightNeedsTheConeAndAClearRayHearingWorksBehindAndNothingBeyondTheViewRadius) {
    Stand();
    auto look = [](float view, float close, float far, float angle) {
        auto c = std::make_shared<LookForPlayerCondition>();
        c->viewRadius = view;
        c->hearCloseRadius = close;
        c->hearFarRadius = far;
        c->viewAngle = angle;
        return c;
    };
    auto usual = look(10, 2, 5, 90);
    struct Case {
        const char* what;
        std::shared_ptr<LookForPlayerCondition> asset;
        float yaw;
        Vec3 hero;
        bool result;
        std::optional<bool> lookingAround;  // empty: left as it was
        const char* fade;  // the state faded to; "LookAround" is the controller's own answer to the raised bool
    } cases[] = {
        {"seen ahead", usual, 0, {0, 0, 6}, true, false, "Detect"},
        {"ahead behind a wall", usual, -90, {-6, 0, 0}, false, std::nullopt, "LookAround"},
        {"heard far behind", usual, 0, {0, 0, -4}, false, true, "LookAround"},
        {"heard close behind", usual, 0, {0, 0, -1.5f}, true, false, "DetectFromBack"},
        {"just beyond the view radius", look(3, 5, 5, 90), 0, {0, 0, -3.01f}, false, std::nullopt, "LookAround"},
        {"an empty cone only hears", look(10, 2, 5, 0), 0, {0, 0, 4}, false, true, "LookAround"},
        {"exactly at the close radius is outside", usual, 0, {0, 0, -2}, false, true, "LookAround"},
    };
    for (const Case& c : cases) {
        Place(c.yaw, c.hero);
        anim->Play("Idle", 0);
        Frames(1);
        Place(c.yaw, c.hero);
        anim->SetBool("LookingAround", true);
        EXPECT_EQ(c.asset->Look(*ai), c.result) << c.what;
        EXPECT_EQ(anim->GetBool("LookingAround"), c.lookingAround.value_or(true)) << c.what;
        EXPECT_EQ(FadingTo(), c.fade) << c.what;
    }
}

TEST_F(Perception, ChaseHoldsInsideItsRadiusAndFadesToTargetLostOnlyOnce) {
    Stand();
    ChaseCondition chase;
    chase.ChaseRadius = 5;
    Place(0, {0, 0, 4.9f});
    EXPECT_TRUE(chase.Condition(*ai));
    Place(0, {0, 0, 5});
    EXPECT_FALSE(chase.Condition(*ai));
    EXPECT_EQ(FadingTo(), "TargetLost");
    anim->Play("TargetLost", 0);
    Frames(1);
    Place(0, {0, 0, 6});  // clear of the radius: a frame of physics may leave the boundary a float either side
    EXPECT_FALSE(chase.Condition(*ai));
    EXPECT_FALSE(anim->IsInTransition(0)) << "already playing: no new fade";
    TargetCaughtCondition caught;
    caught.CaughtRadius = 1;
    for (float z : {0.99f, 1.0f}) {
        Place(0, {0, 0, z});
        EXPECT_EQ(caught.Condition(*ai), z < 1) << z;
    }
}

TEST_F(Perception, ChasingCancelsAWaitAndHeadsForThePlayer) {
    Stand();
    ai->Stay = true;
    ChaseAction chase;
    chase.ChaseSpeed = 1.5f;
    chase.Act(*ai);
    EXPECT_FALSE(ai->Stay);
    EXPECT_EQ(ai->target.get(), hero->transform());
    EXPECT_FLOAT_EQ(ai->agent->speed, 1.5f);
}

TEST_F(Perception, AReactionStartsOncePerEntryUnlessItRepeatsWheneverInteractingDrops) {
    Stand();
    ReactionAction react;
    react.ReactionAnimationName = "Scared";
    react.Act(*ai);
    EXPECT_TRUE(ai->Reacting);
    EXPECT_TRUE(ai->SingleReaction);
    EXPECT_EQ(FadingTo(), "Scared");
    ai->Reacting = false;  // "Interacting" dropped
    anim->Play("Idle", 0);
    react.Act(*ai);
    EXPECT_EQ(FadingTo(), "Idle") << "once per entry";
    react.SingleReactionState = false;
    ai->SingleReaction = false;
    int starts = 0;
    for (int i = 0; i < 3; ++i) {
        ai->Reacting = false;
        react.Act(*ai);
        starts += ai->Reacting;
    }
    EXPECT_EQ(starts, 3) << "restarts on every tick at which it is not reacting";
    EXPECT_FALSE(ai->SingleReaction);
}

}  // namespace
}  // namespace aitest
