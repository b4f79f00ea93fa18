#pragma once
#include <cstdint>

#include "engine/animation/IKSolver.h"
#include "engine/core/Ref.h"

namespace engine {

// Foot placement: each foot follows the ground below it (raised or lowered by up to maxStep), the
// pelvis drops so the lower foot can reach, and the feet tilt to the ground's slope. Ground comes
// from the animation service's ray query (the plane through the character's root without one).
class GrounderIK : public IKSolver {
public:
    uint32_t layers = 0xFFFFFFFFu;  // ground layer mask
    float maxStep = 0.5f;           // metres a foot may move up or down
    float footOffset = 0;           // metres kept between a foot and the ground
    float heightSpeed = 10;         // per second: how fast foot and pelvis offsets follow the ground
    bool rotateFeet = true;
    float maxFootRotation = 45;     // degrees of tilt at most
    Ref<Transform> pelvis, leftThigh, leftCalf, leftFoot, rightThigh, rightCalf, rightFoot;  // none: humanoid bones

    int solveOrder() const override { return kOrderGrounder; }
    void Solve() override;

    float pelvisOffset() const { return pelvisOffset_; }  // metres, current smoothed value

private:
    float pelvisOffset_ = 0;
    float footOffsets_[2] = {0, 0};
};

}  // namespace engine
