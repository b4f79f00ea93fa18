/*
 * Turns the AI towards the player while an animator state plays. OnStateEnter finds the
 * AIController beside the animator, and OnStateMove turns that object's transform a little each
 * time, doing nothing until both controller and Player are set.
 */
#include "game/ai/AnimatorRotateToTarget.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/ai/AIController.h"

namespace game {

using namespace engine;

void AnimatorRotateToTarget::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    controller = Ref<AIController>(animator.GetComponent<AIController>());
}

void AnimatorRotateToTarget::OnStateMove(Animator&, const AnimatorStateInfo& state, int) {
    if (!controller || !controller->Player) return;
    Transform* self = controller->transform();
    Vec3 to = controller->Player->position() - self->position();
    // With the two positions practically equal there is no direction, and normalising a zero
    // vector would divide by zero.
    if (glm::dot(to, to) < 1e-12f) return;
    Quat q = glm::normalize(math::LookRotation(glm::normalize(to)));
    q.x = 0;  // the yaw part only, deliberately not renormalised
    q.z = 0;
    // The last argument is the share of the remaining turn taken in this step: a frame of 0.02 s,
    // a RotationSpeed of 5 and a curve value of 1 give 0.1.
    self->setRotation(math::Slerp(self->rotation(), q, Time::deltaTime() * RotationSpeed * Curve.Evaluate(state.normalizedTime)));
}

namespace {
const TypeRegistrar registrar(kGameTypes, "AnimatorRotateToTarget", [](TypeRegistry& r) {
    r.Asset<AnimatorRotateToTarget>("AnimatorRotateToTarget")
        .Base<StateMachineBehaviour>()
        .Field("RotationSpeed", &AnimatorRotateToTarget::RotationSpeed)
        .Field("Curve", &AnimatorRotateToTarget::Curve);
});
}  // namespace

}  // namespace game
