#pragma once
#include <vector>

#include "engine/animation/IKSolver.h"
#include "engine/core/Ref.h"

namespace engine {

// Where a hand should be: its target and how strongly position and rotation follow it.
struct IKEffector {
    Ref<Transform> target;
    float positionWeight = 0;  // 0..1
    float rotationWeight = 0;  // 0..1
};

// An arm's bones and its bend constraint: the elbow bends toward the bend goal.
struct IKArmChain {
    Ref<Transform> upperArm, forearm, hand;  // none: the humanoid bones of that side
    Ref<Transform> bendGoal;
    float bendWeight = 0;  // 0..1
};

// Hands reach their effector targets; the spine bends a little when a target is out of reach.
class FullBodyBipedIK : public IKSolver {
public:
    IKEffector leftHandEffector, rightHandEffector;
    IKArmChain leftArmChain, rightArmChain;
    // Bones that bend toward far targets; empty entries: the humanoid Spine, Chest and UpperChest.
    std::vector<Ref<Transform>> spineBones = std::vector<Ref<Transform>>(3);
    float spineBend = 0.3f;  // how far the spine turns toward an out-of-reach target, 0..1

    int solveOrder() const override { return kOrderBody; }
    void Solve() override;

private:
    struct Arm {
        Transform *upper = nullptr, *fore = nullptr, *hand = nullptr;
    };
    Arm ResolveArm(const IKArmChain& chain, bool left);
    void BendSpine(const Arm& arm, const IKEffector& e);
    void SolveArm(const Arm& arm, const IKEffector& e, const IKArmChain& chain);
    std::vector<Transform*> spine_;
};

}  // namespace engine
