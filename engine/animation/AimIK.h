#pragma once
#include <vector>

#include "engine/animation/IKSolver.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

// Points an aimed bone (a weapon arm, a gun) at a target by rotating a chain of bones.
class AimIK : public IKSolver {
public:
    Ref<Transform> target;              // none: the solver rests
    Ref<Transform> aimTransform;        // what points; none: this object
    Vec3 axis{0, 0, 1};                 // aimTransform's local pointing direction
    std::vector<Ref<Transform>> bones;  // rotated to aim, from the body outwards; empty: aimTransform itself
    int iterations = 4;                 // passes over the chain; more = closer when the aim point is offset

    int solveOrder() const override { return kOrderAim; }
    void Solve() override;

private:
    std::vector<Transform*> chain_;
    std::vector<Quat> input_;
};

}  // namespace engine
