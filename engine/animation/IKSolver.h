#pragma once
#include <string>

#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Component.h"

namespace engine {

class Animator;

// Base of the IK components. Each solves once per frame after every animator has posed its
// skeleton, in solve order (feet, body, aim, head, fingers), so the weights and targets the
// game sets show on the final pose.
class IKSolver : public Component {
public:
    float weight = 1;  // overall effect, 0 (off) .. 1 (fully applied)

    static constexpr int kOrderGrounder = 0, kOrderBody = 10, kOrderAim = 20, kOrderLookAt = 30, kOrderHands = 40;
    virtual int solveOrder() const = 0;
    virtual void Solve() = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The animator driving this skeleton: on this object or above it, else below it.
    Animator* FindAnimator() const;
    Transform* HumanBone(HumanBodyBones bone) const;  // through FindAnimator; nullptr when absent
    void Track(Transform* bone) const;                // see AnimationService::TrackBone
    void WarnOnce(const std::string& text);           // one line per solver for the same problem

private:
    std::string warned_;
};

}  // namespace engine
