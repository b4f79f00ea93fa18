/*
 * Checks how an Animator finds its bones, and what becomes of pose, state and parameters when its
 * controller is removed or it is disabled. Lookups are compared with transforms found by path in
 * the same skeleton. Where a warning is expected, the log capture is created before the step that
 * causes it, and the whole list of lines is compared, so a repeated or extra message fails the
 * test.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"

using namespace animtest;

class AnimatorBones : public AnimationTest {};

TEST_F(AnimatorBones, HumanBonesComeFromTheTableTheAvatarOrTheBoneNames) {
    auto c = Controller({State("Idle")});
    c->humanBones = {{HumanBodyBones::Head, kChest}};  // a deliberately odd table: the "head" is the chest
    GameObject* hero = MakeCharacter("Hero", c);
    Animator* a = hero->GetComponent<Animator>();
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), BoneOf(hero, kChest));
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftHand)->gameObject()->name(), "LeftHand") << "not in the table: by name";
    // The skeleton has no bone called Jaw and the table does not mention one, so both ways of
    // finding it come up empty.
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Jaw), nullptr);

    auto avatar = std::make_shared<Avatar>();
    avatar->humanBones = {{HumanBodyBones::Head, kHead}};
    // The avatar arrives after Head has already been looked up once, so an answer remembered from
    // the controller's table would fail the next check.
    a->avatar = avatar;
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), BoneOf(hero, kHead)) << "the avatar overrides the controller";
}

TEST_F(AnimatorBones, AMappingToAMissingPathWarnsOnceAndGivesNone) {
    auto c = Controller({State("Idle")});
    // The skeleton does have a RightHand, but further down the arm. A mapping that leads nowhere
    // therefore gives null and does not fall back to the bone's name.
    c->humanBones = {{HumanBodyBones::RightHand, "Hips/Spine/RightHand"}};
    Animator* a = MakeCharacter("Hero", c)->GetComponent<Animator>();
    LogCapture log;
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::RightHand), nullptr);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::RightHand), nullptr);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "[warning] Animator on 'Hero': human bone RightHand maps to 'Hips/Spine/RightHand', which does not exist"});
}

TEST_F(AnimatorBones, ClipBonesMissingFromTheSkeletonAreNamedInOneWarning) {
    LogCapture log;
    // Both curves name bones the skeleton lacks. Three frames show that the warning is not
    // repeated per frame, and the names appear in curve order.
    MakeCharacter("Hero", Controller({State("Idle", Clip({{"Hips/Tail", {{0, RotX(1)}}}, {"Hips/Wing", {{0, RotX(1)}}}}))}));
    Frames(3);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "[warning] Animator on 'Hero': bones of controller 'test/controller' not found: 'Hips/Tail', 'Hips/Wing'"});
}

TEST_F(AnimatorBones, RemovingTheControllerFreezesThePoseAndRestoringItStartsOver) {
    auto c = Controller({State("Idle", Pose(kSpine, 10)), State("Run", Pose(kSpine, 60))}, {}, {Param("Speed", "Float")});
    GameObject* hero = MakeCharacter("Hero", c);
    Animator* a = hero->GetComponent<Animator>();
    // Leaves the default state and changes a parameter, so that the end of the test can tell a
    // fresh start from a resumed one.
    a->Play("Run");
    a->SetFloat("Speed", 3);
    Frames(2);
    // This is the same controller object as before, so what starts over later is the Animator's
    // own playback state, not the asset.
    auto saved = a->controller;
    a->controller = nullptr;  // a cut-scene takes over
    LogCapture log;
    a->SetFloat("Speed", 1);  // game code keeps talking to it: quietly ignored
    Frames(5);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).valid);
    EXPECT_NEAR(AngleX(BoneOf(hero, kSpine)->localRotation()), 60, 1e-3) << "the bones stay where they were";
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), BoneOf(hero, kHead)) << "bone lookup still works";

    auto clip = Pose(kSpine, -20);
    // Poses the bones directly, with no controller set and no frame run in between.
    a->SampleClip(*clip, 0.5f);  // what a timeline's animation track does meanwhile
    EXPECT_NEAR(AngleX(BoneOf(hero, kSpine)->localRotation()), -20, 1e-3);

    a->controller = saved;
    // The earlier Play and SetFloat are forgotten: Idle's 10 degrees replace Run's 60, and Speed
    // is back at its default of 0 instead of 3.
    Frames(1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    EXPECT_EQ(a->GetFloat("Speed"), 0);
    EXPECT_NEAR(AngleX(BoneOf(hero, kSpine)->localRotation()), 10, 1e-3);
}

TEST_F(AnimatorBones, DisablingResetsToTheDefaultStateUnlessAskedToKeepIt) {
    auto c = Controller({State("Idle", Pose(kSpine, 10)), State("Run", Pose(kSpine, 60))});
    Animator* a = MakeCharacter("Hero", c)->GetComponent<Animator>();
    a->Play("Run");
    Frames(2);
    // This half switches the component off, while the second half deactivates the whole object.
    // Both count as disabling.
    a->setEnabled(false);
    Frames(2);
    a->setEnabled(true);
    Frames(1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    a->keepStateOnDisable = true;
    a->Play("Run");
    Frames(2);
    // No frame runs between the two calls, so the state has to survive the deactivation and
    // activation themselves.
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Run");
}
