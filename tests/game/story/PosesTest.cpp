// A bystander's idle pose: a designer's 1..12 stands, anything else is drawn from 1..11, and the
// animator takes it and settles into that pose's stance.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "game/story/poses.h"
#include "tests/game/story/StoryFixture.h"

namespace storytest {
namespace {

class PosesTest : public StoryTest {};

TEST_F(PosesTest, ADesignersPoseStandsAndAnOutOfRangeOneIsDrawnFromOneToEleven) {
    // Equal bounds mean that the value set must stand; 1 to 11 means that a new one must be drawn.
    // Pose 12 is valid when a designer sets it, but a draw must not produce it. 0 and 13 sit just
    // outside the valid range.
    struct Case {
        int set;
        int low, high;  // what the animator may be given
    } cases[] = {{12, 12, 12}, {1, 1, 1}, {5, 5, 5}, {0, 1, 11}, {-3, 1, 11}, {13, 1, 11}};
    std::string scene;
    // The cases become the bystanders P0 to P5 in one scene, so a single load covers them.
    for (size_t i = 0; i < std::size(cases); ++i)
        scene += "  - name: P" + std::to_string(i) + "\n    prefab: bystander\n    components:\n      - {type: poses, pose: " +
                 std::to_string(cases[i].set) + "}\n";
    LoadStory(scene);
    for (size_t i = 0; i < std::size(cases); ++i) {
        GameObject* go = engine.Find("P" + std::to_string(i));
        const int pose = go->GetComponent<poses>()->pose;
        SCOPED_TRACE("pose set to " + std::to_string(cases[i].set));
        EXPECT_GE(pose, cases[i].low);
        EXPECT_LE(pose, cases[i].high);
        // The draw is random, so the bounds above are as much as can be said about the value
        // itself. The animator, however, must hold exactly the number that the component kept.
        EXPECT_EQ(go->GetComponent<Animator>()->GetInteger("pose"), pose);
    }
}

TEST_F(PosesTest, TheBystandersIdleGoesOnToTheStanceOfItsPose) {
    LoadStory(R"(  - name: Plain
    prefab: bystander
    components: [{type: poses, pose: 2}]
  - name: Breathing
    prefab: bystander
    components: [{type: poses, pose: 6}]
  - name: LookingAbout
    prefab: bystander
    components: [{type: poses, pose: 12}]
)");
    // Half a second gives the animators time to leave Idle, so Plain still being there means that
    // pose 2 has no stance of its own to go on to.
    Seconds(0.5f);
    const auto state = [&](const char* who, const char* name) {
        return engine.Find(who)->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName(name);
    };
    EXPECT_TRUE(state("Plain", "Idle"));
    EXPECT_TRUE(state("Breathing", "IdleBreathe"));
    EXPECT_TRUE(state("LookingAbout", "IdleLookAbout"));
}

}  // namespace
}  // namespace storytest
