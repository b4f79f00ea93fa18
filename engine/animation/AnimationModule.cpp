/*
 * Publishes the animation and IK types to the shared TypeRegistry and wires animation into an
 * engine. RegisterAnimationTypes fills the registry once, while InstallAnimation works per engine:
 * it makes sure the types exist, adds an AnimationService and hooks its Evaluate into the
 * Animation frame phase. The Animator uses the same registry at run time to clone state behaviours
 * field by field and to find the methods that animation events call.
 */
#include "engine/animation/AnimationModule.h"

#include "engine/animation/AimIK.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/animation/AnimationService.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/FullBodyBipedIK.h"
#include "engine/animation/GrounderIK.h"
#include "engine/animation/HandPoser.h"
#include "engine/animation/LookAtIK.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Marks an engine whose animation hook is in place. InstallAnimation tests for this type instead
// of AnimationService, so an AnimationService added by other code does not count as an
// installation.
struct AnimationInstalled : EngineService {
    int hook = 0;
};
}  // namespace

void RegisterAnimationTypes() {
    auto& r = TypeRegistry::Get();
    // The name "Animator" doubles as the mark that registration has run, so this string and the
    // one passed to Component<Animator> below must stay the same.
    if (r.Find("Animator")) return;
    RegisterCoreTypes();

    std::vector<std::pair<std::string, int>> bones;
    // Casts each index to the enum, so the bones must be numbered without gaps from 0 to
    // kHumanBoneCount - 1. Animator::GetBoneTransform searches the hierarchy for the same names
    // when no path is mapped, which keeps the enum's spelling and the transform names in step.
    for (int i = 0; i < kHumanBoneCount; ++i) bones.emplace_back(HumanBoneName(HumanBodyBones(i)), i);
    r.Enum<HumanBodyBones>("HumanBodyBones", bones);

    // Element types come before the types that hold lists of them, here and below: CurveKey before
    // AnimationCurve, BoneCurve before AnimationClip, AnimatorState before AnimatorLayer. Keep to
    // that order when adding a type.
    r.Record<CurveKey>("CurveKey")
        .Field("time", &CurveKey::time)
        .Field("value", &CurveKey::value)
        .Field("inTangent", &CurveKey::inTangent)
        .Field("outTangent", &CurveKey::outTangent);
    r.Record<AnimationCurve>("AnimationCurve").Field("keys", &AnimationCurve::keys);

    r.Record<RotationKey>("RotationKey").Field("time", &RotationKey::time).Field("value", &RotationKey::value);
    r.Record<PositionKey>("PositionKey").Field("time", &PositionKey::time).Field("value", &PositionKey::value);
    r.Record<BoneCurve>("BoneCurve")
        .Field("bone", &BoneCurve::bone)
        .Field("rotations", &BoneCurve::rotations)
        .Field("positions", &BoneCurve::positions);
    r.Record<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("stringParameter", &AnimationEvent::stringParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("intParameter", &AnimationEvent::intParameter);
    r.Asset<AnimationClip>("AnimationClip")
        .Field("length", &AnimationClip::length)
        .Field("curves", &AnimationClip::curves)
        .Field("events", &AnimationClip::events);

    // The mapping record serves both Avatar and AnimatorController. An Animator with an avatar
    // uses the avatar's table alone; the controller's table is consulted when there is no avatar.
    r.Record<HumanBoneMapping>("HumanBoneMapping").Field("bone", &HumanBoneMapping::bone).Field("path", &HumanBoneMapping::path);
    r.Asset<Avatar>("Avatar").Field("humanBones", &Avatar::humanBones);

    // Registered without fields. A derived behaviour needs its own registration: the Animator
    // looks up the object's dynamic type, and shares one object between animators when it finds no
    // entry.
    r.Asset<StateMachineBehaviour>("StateMachineBehaviour");
    r.Record<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
    r.Record<AnimatorCondition>("AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    r.Record<AnimatorTransition>("AnimatorTransition")
        .Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration)
        .Field("fixedDuration", &AnimatorTransition::fixedDuration)
        .Field("offset", &AnimatorTransition::offset)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    r.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("tag", &AnimatorState::tag)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Field("speedParameter", &AnimatorState::speedParameter)
        .Field("loop", &AnimatorState::loop)
        .Field("rootMotion", &AnimatorState::rootMotion)
        .Field("rootMotionParameter", &AnimatorState::rootMotionParameter)
        .Field("behaviours", &AnimatorState::behaviours);
    r.Record<AnimatorLayer>("AnimatorLayer")
        .Field("name", &AnimatorLayer::name)
        .Field("weight", &AnimatorLayer::weight)
        .Field("blending", &AnimatorLayer::blending)
        .Field("mask", &AnimatorLayer::mask)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("states", &AnimatorLayer::states)
        .Field("transitions", &AnimatorLayer::transitions);
    r.Asset<AnimatorController>("AnimatorController")
        .Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers)
        .Field("humanBones", &AnimatorController::humanBones);

    // Methods listed here can be called by name, for instance by an animation event. Play is
    // wrapped in a lambda because a registered method carries a single argument; the wrapper
    // passes the state name and leaves the rest to the defaults.
    r.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("avatar", &Animator::avatar)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Call<std::string>("Play", std::function<void(Animator&, std::string)>([](Animator& a, std::string s) { a.Play(s); }))
        .Method("Rebind", &Animator::Rebind);

    // The weight is registered once on the base, and the solvers below refer to it through
    // Base<IKSolver>() instead of listing it again, so the base comes first.
    r.Component<IKSolver>("IKSolver").Field("weight", &IKSolver::weight);
    r.Component<LookAtIK>("LookAtIK")
        .Base<IKSolver>()
        .Field("target", &LookAtIK::target)
        .Field("head", &LookAtIK::head)
        .Field("spine", &LookAtIK::spine)
        .Field("headWeight", &LookAtIK::headWeight)
        .Field("bodyWeight", &LookAtIK::bodyWeight)
        .Field("clampWeight", &LookAtIK::clampWeight);
    r.Component<AimIK>("AimIK")
        .Base<IKSolver>()
        .Field("target", &AimIK::target)
        .Field("aimTransform", &AimIK::aimTransform)
        .Field("axis", &AimIK::axis)
        .Field("bones", &AimIK::bones)
        .Field("iterations", &AimIK::iterations);
    r.Record<IKEffector>("IKEffector")
        .Field("target", &IKEffector::target)
        .Field("positionWeight", &IKEffector::positionWeight)
        .Field("rotationWeight", &IKEffector::rotationWeight);
    r.Record<IKArmChain>("IKArmChain")
        .Field("upperArm", &IKArmChain::upperArm)
        .Field("forearm", &IKArmChain::forearm)
        .Field("hand", &IKArmChain::hand)
        .Field("bendGoal", &IKArmChain::bendGoal)
        .Field("bendWeight", &IKArmChain::bendWeight);
    r.Component<FullBodyBipedIK>("FullBodyBipedIK")
        .Base<IKSolver>()
        .Field("leftHandEffector", &FullBodyBipedIK::leftHandEffector)
        .Field("rightHandEffector", &FullBodyBipedIK::rightHandEffector)
        .Field("leftArmChain", &FullBodyBipedIK::leftArmChain)
        .Field("rightArmChain", &FullBodyBipedIK::rightArmChain)
        .Field("spineBones", &FullBodyBipedIK::spineBones)
        .Field("spineBend", &FullBodyBipedIK::spineBend);
    r.Component<HandPoser>("HandPoser")
        .Base<IKSolver>()
        .Field("poseRoot", &HandPoser::poseRoot)
        .Field("localRotationWeight", &HandPoser::localRotationWeight)
        .Field("localPositionWeight", &HandPoser::localPositionWeight);
    r.Component<GrounderIK>("GrounderIK")
        .Base<IKSolver>()
        .Field("layers", &GrounderIK::layers)
        .Field("maxStep", &GrounderIK::maxStep)
        .Field("footOffset", &GrounderIK::footOffset)
        .Field("heightSpeed", &GrounderIK::heightSpeed)
        .Field("rotateFeet", &GrounderIK::rotateFeet)
        .Field("maxFootRotation", &GrounderIK::maxFootRotation)
        .Field("pelvis", &GrounderIK::pelvis)
        .Field("leftThigh", &GrounderIK::leftThigh)
        .Field("leftCalf", &GrounderIK::leftCalf)
        .Field("leftFoot", &GrounderIK::leftFoot)
        .Field("rightThigh", &GrounderIK::rightThigh)
        .Field("rightCalf", &GrounderIK::rightCalf)
        .Field("rightFoot", &GrounderIK::rightFoot);
}

void InstallAnimation(Engine& engine) {
    // Runs before the per-engine check because the types are shared between engines: for a second
    // engine it returns early, and that engine still gets its own service and hook.
    RegisterAnimationTypes();
    // A second hook would evaluate the animators twice per frame and so double their playing
    // speed.
    if (engine.GetService<AnimationInstalled>()) return;
    AnimationService& service = engine.AddService<AnimationService>();
    // The hook holds the service by reference, so the service has to outlive it. The frame time is
    // read when the hook runs, not when it is installed.
    engine.AddService<AnimationInstalled>().hook =
        engine.AddHook(FramePhase::Animation, [&service] { service.Evaluate(Time::deltaTime()); });
}

}  // namespace engine
