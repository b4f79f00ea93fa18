#pragma once
#include <vector>

#include "engine/animation/IKSolver.h"
#include "engine/core/Ref.h"

namespace engine {

// Poses the bones below this object (a hand's fingers) like the bones below poseRoot: matched by
// their path below each root, else by their order when no path matches.
class HandPoser : public IKSolver {
public:
    Ref<Transform> poseRoot;         // none: the poser rests
    float localRotationWeight = 1;   // 0..1
    float localPositionWeight = 0;   // 0..1

    int solveOrder() const override { return kOrderHands; }
    void Solve() override;

private:
    void Bind();
    std::vector<std::pair<Ref<Transform>, Ref<Transform>>> pairs_;  // (own bone, pose bone)
    uint64_t boundRoot_ = 0;
    size_t boundOwn_ = 0, boundPose_ = 0;
};

}  // namespace engine
