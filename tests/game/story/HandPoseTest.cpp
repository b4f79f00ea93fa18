// Hand poses and what follows a hand: StateIK switches the solver's effectors, bend goals and
// finger posers together; TransformPositionLerp homes a prop onto a bone; LookAtIKHandler fades
// the hero's head look-round.
#include "engine/animation/FullBodyBipedIK.h"
#include "engine/animation/HandPoser.h"
#include "engine/animation/LookAtIK.h"
#include "game/story/Align.h"
#include "game/story/CrossFadeAnimation.h"
#include "game/story/LookAtIKHandler.h"
#include "game/story/MakeBoneChild.h"
#include "game/story/StateIK.h"
#include "game/story/TransformPositionLerp.h"
#include "tests/game/story/StoryFixture.h"

namespace storytest {
namespace {

// Finger starts disabled, so finding it enabled later can only be the work of SetIk. Grip stands
// at (1, 2, 3), the place that ResetPose has to restore. There is a bend goal and a poser for the
// right hand only; the left has just its target.
const char* kPose = R"(  - name: Rig
    components:
      - type: FullBodyBipedIK
  - name: Finger
    components:
      - {type: HandPoser, enabled: false}
  - name: Grip
    position: [1, 2, 3]
    rotation: [0, 30, 0]
    components:
      - type: StateIK
        Body: Rig:FullBodyBipedIK
        RightHand: Grip/R
        LeftHand: Grip/L
        RightHandBendGoal: Grip/Elbow
        RightHandPoser: Finger:HandPoser
        RightHandPoseTransfrom: Grip/PoseRoot
        Bone: Grip/Spine
    children:
      - name: R
      - name: L
      - name: Elbow
      - name: PoseRoot
      - name: Spine
)";

class HandPoseTest : public StoryTest {};

TEST_F(HandPoseTest, SetIkSwitchesHandsBendGoalAndPoserTogetherAndOffLeavesTargetsAtWeightZero) {
    LoadStory(kPose);
    auto* ik = engine.Find("Grip")->GetComponent<StateIK>();
    auto* body = engine.Find("Rig")->GetComponent<FullBodyBipedIK>();
    auto* poser = engine.Find("Finger")->GetComponent<HandPoser>();
    Transform* grip = ik->transform();

    ik->SetIk(true);
    EXPECT_EQ(body->rightHandEffector.target.get(), grip->Find("R"));
    EXPECT_EQ(body->leftHandEffector.target.get(), grip->Find("L"));
    EXPECT_EQ(body->rightHandEffector.positionWeight, 1.0f);
    EXPECT_EQ(body->rightHandEffector.rotationWeight, 0.0f) << "EffectRotation is off by default";
    EXPECT_EQ(body->rightArmChain.bendGoal.get(), grip->Find("Elbow"));
    EXPECT_EQ(body->rightArmChain.bendWeight, 1.0f);
    // The one Bone of the pose goes into all three spine slots of the solver.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(body->spineBones[i].get(), grip->Find("Spine")) << i;
    EXPECT_EQ(poser->poseRoot.get(), grip->Find("PoseRoot"));
    EXPECT_TRUE(poser->enabled());

    // The grip is moved away first, so that the position check at the end shows a real return and
    // not an object that stayed where it was.
    grip->setPosition(Vec3(9, 9, 9));
    ik->ResetPose();  // off, and back where it was made
    EXPECT_EQ(body->rightHandEffector.target.get(), grip->Find("R")) << "targets stay";
    // Switching off works through the weights: the effectors keep their targets, but at weight 0
    // these no longer pull on the hands. The bend goal and the pose root are cleared instead.
    EXPECT_EQ(body->rightHandEffector.positionWeight, 0.0f);
    EXPECT_EQ(body->leftHandEffector.positionWeight, 0.0f);
    EXPECT_EQ(body->rightArmChain.bendGoal.get(), nullptr);
    EXPECT_EQ(body->rightArmChain.bendWeight, 0.0f);
    EXPECT_EQ(poser->poseRoot.get(), nullptr);
    EXPECT_FALSE(poser->enabled());
    EXPECT_LT(glm::distance(grip->position(), Vec3(1, 2, 3)), 1e-4f);
}

TEST_F(HandPoseTest, ANonManualPoseFollowsItsEnabledStateAndAMissingSolverIsOneError) {
    LoadStory(std::string(kPose) + R"(  - name: Auto
    components:
      - {type: StateIK, Manual: false, Body: Rig:FullBodyBipedIK, LeftHand: Grip/L}
  - name: Lost
    components:
      - {type: StateIK, LeftHand: Grip/L}
)");
    auto* body = engine.Find("Rig")->GetComponent<FullBodyBipedIK>();
    auto* autoPose = engine.Find("Auto")->GetComponent<StateIK>();
    // Nothing has called SetIk here. Auto has Manual set to false, so loading it enabled was
    // enough to bring the weight to 1.
    EXPECT_EQ(body->leftHandEffector.positionWeight, 1.0f) << "on with the component";
    autoPose->setEnabled(false);
    EXPECT_EQ(body->leftHandEffector.positionWeight, 0.0f);

    // The capture starts after the load, so it counts just the two calls below. Lost has no Body,
    // and the second call must not repeat the error of the first.
    LogCapture log;
    auto* lost = engine.Find("Lost")->GetComponent<StateIK>();
    lost->SetIk(true);
    lost->SetIk(false);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(HandPoseTest, APropHomesOntoTheBoneEverFasterAndTurnsWithTheHumanoid) {
    LoadStory(R"(  - name: Shelf
    position: [0, 0, 8]
    children:
      - name: Prop
        components:
          - {type: TransformPositionLerp, m_Animator: Speaker:Animator, BoneToFollow: RightHand, PositionOffset: [0, 0.1, 0], RotationOffset: [0, 90, 0], MakeChild: true}
)");
    auto* lerp = engine.Find("Shelf/Prop")->GetComponent<TransformPositionLerp>();
    Animator* a = engine.Find("Speaker")->GetComponent<Animator>();
    Transform* prop = lerp->transform();
    lerp->StartLerp(true);
    // The prop becomes a child of the humanoid's root and not of the hand; the homing itself has
    // to bring it to the bone.
    EXPECT_EQ(prop->parent(), a->transform()) << "MakeChild";
    Frames(1);
    const float early = glm::distance(prop->position(), a->GetBoneTransform(HumanBodyBones::RightHand)->position());
    EXPECT_GT(early, 1.0f) << "slow at first";
    // The speed grows over time and stops at kTopSpeed. After just over 1.1 s it must stand
    // exactly at that cap.
    Seconds(1.1f);
    EXPECT_EQ(lerp->speed, TransformPositionLerp::kTopSpeed);
    // The offset is turned by the prop's own rotation before it is added, so it means 0.1 along
    // the prop's up axis and not along the world's or the bone's.
    const Vec3 target = a->GetBoneTransform(HumanBodyBones::RightHand)->position() + prop->rotation() * Vec3(0, 0.1f, 0);
    EXPECT_LT(glm::distance(prop->position(), target), 1e-3f);
    // The rotation follows the humanoid's root, with the 90 degree offset applied in the root's
    // frame. The turning of the hand bone plays no part.
    EXPECT_GT(std::abs(glm::dot(prop->rotation(), a->transform()->rotation() * math::Euler(Vec3(0, 90, 0)))), 0.9999f);
    // Stopping must bring back the parent from before the start, which here is Shelf and not the
    // scene root.
    lerp->StartLerp(false);
    EXPECT_EQ(prop->parent(), engine.Find("Shelf")->transform()) << "back on the shelf";
}

// The props' helpers: into a bone at the grip's pose, onto another pose, out of the parent, and a
// cross-fade by state name.
TEST_F(HandPoseTest, APropGoesIntoTheHandAtItsGripAndOutAgain) {
    LoadStory(R"(  - name: Grip
    position: [0.1, 0, 0.05]
    rotation: [0, 0, 90]
  - name: Mark
    position: [4, 5, 6]
    rotation: [0, 45, 0]
  - name: Phone
    components:
      - {type: MakeBoneChild, m_Animator: Speaker:Animator, BoneToFollow: RightHand, PositionRef: Grip}
      - type: Align
  - name: Loose
    components:
      - {type: MakeBoneChild, BoneToFollow: RightHand}
)");
    Animator* a = engine.Find("Speaker")->GetComponent<Animator>();
    Transform* phone = engine.Find("Phone")->transform();
    phone->GetComponent<MakeBoneChild>()->MakeChild();
    EXPECT_EQ(phone->parent(), a->GetBoneTransform(HumanBodyBones::RightHand));
    // The pose of Grip is taken over as a local one: its numbers, (0.1, 0, 0.05) and 90 degrees
    // about z, become the phone's place relative to the hand, wherever the hand is in the world.
    EXPECT_LT(glm::distance(phone->localPosition(), Vec3(0.1f, 0, 0.05f)), 1e-5f);
    EXPECT_GT(std::abs(glm::dot(phone->localRotation(), math::Euler(Vec3(0, 0, 90)))), 0.9999f);

    Transform* mark = engine.Find("Mark")->transform();
    // The phone is still a child of the hand here, so matching the mark in world space means that
    // its local pose has to change.
    phone->GetComponent<Align>()->AlignTransform(mark);
    EXPECT_LT(glm::distance(phone->position(), mark->position()), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(phone->rotation(), mark->rotation())), 0.9999f);
    phone->GetComponent<Align>()->UnParent();
    EXPECT_EQ(phone->parent(), nullptr);
    EXPECT_LT(glm::distance(phone->position(), mark->position()), 1e-4f) << "keeps its place";

    LogCapture log;
    engine.Find("Loose")->GetComponent<MakeBoneChild>()->MakeChild();  // no animator: one line, stays put
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(engine.Find("Loose")->transform()->parent(), nullptr);
}

TEST_F(HandPoseTest, CrossFadeAnimationPlaysTheNamedState) {
    LoadStory(R"(  - name: Fader
    prefab: bystander
    components:
      - {type: CrossFadeAnimation, delayTime: 0.2}
)");
    auto* fade = engine.Find("Fader")->GetComponent<CrossFadeAnimation>();
    // The scene gives the fader no animator, yet anim is used below, so the component must have
    // found one on its own object.
    fade->PlayString("Scared");
    // With a delayTime of 0.2 the fade is half done at 0.1 s and must still be in transition; at
    // 0.3 s it is over and Scared is the current state.
    Seconds(0.1f);
    EXPECT_TRUE(fade->anim->IsInTransition(0));
    Seconds(0.2f);
    EXPECT_TRUE(fade->anim->GetCurrentAnimatorStateInfo(0).IsName("Scared"));
}

TEST_F(HandPoseTest, TheLookRoundTakesHalfASecondAndStopsWhileTheHeroMoves) {
    LoadStory(R"(  - name: LookCam
    position: [0, 1.6, -6]
    components: [{type: Camera}]
  - name: Look
    components:
      - {type: LookAtIK, weight: 0}
      - {type: LookAtIKHandler, camera: LookCam:Camera}
)");
    auto* handler = engine.Find("Look")->GetComponent<LookAtIKHandler>();
    auto* solver = engine.Find("Look")->GetComponent<LookAtIK>();
    Frames(1);  // the camera is straight behind: 180 degrees, past half the view angle
    EXPECT_TRUE(handler->look);
    Seconds(0.25f);
    // The frame above and the 15 frames of this quarter second make 16. At 2 per second each adds
    // 1/30, which gives 0.533, the expected 0.5 + 2 * kFrame.
    EXPECT_NEAR(solver->weight, 0.5f + 2 * kFrame, 0.04f);
    // By now the sum would be about 1.13, so a weight of exactly 1 shows that it is clamped.
    Seconds(0.3f);
    EXPECT_EQ(solver->weight, 1.0f);
    // The body moving faster than 1 m/s looks ahead.
    GameObject* mover = engine.CreateGameObject("Mover");
    auto* body = mover->AddComponent<Rigidbody>();
    // Gravity is switched off so that the body's speed stays the sideways 3 m/s set below and does
    // not grow by falling.
    body->useGravity = false;
    handler->m_RigidBody.Reset(body);
    body->setVelocity(Vec3(3, 0, 0));
    Seconds(0.25f);
    // The fade-out is only meaningful while the body is still faster than 1 m/s, so the test stops
    // here if something has slowed it down.
    ASSERT_GT(glm::length(body->velocity()), 1.0f);
    EXPECT_FALSE(handler->look);
    // The expected value is 16 steps of 1/30 down from 1, about 0.467. The tolerance of 0.04 is a
    // little more than one step, so the frame in which the fade starts may be off by one.
    EXPECT_NEAR(solver->weight, 0.5f - 2 * kFrame, 0.04f) << "fading out at the same rate";
}

}  // namespace
}  // namespace storytest
