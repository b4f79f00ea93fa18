#pragma once
#include <vector>

#include "engine/animation/IKSolver.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

// Turns the spine and head toward a target.
class LookAtIK : public IKSolver {
public:
    Ref<Transform> target;              // none: the solver rests
    Ref<Transform> head;                // none: the humanoid Head
    std::vector<Ref<Transform>> spine;  // from the hips up; empty: the humanoid Spine, Chest and UpperChest
    float headWeight = 1;    // share of the turn the head makes, 0..1
    float bodyWeight = 0.5f; // share of the turn the spine makes, 0..1
    float clampWeight = 0.5f;  // 0: look anywhere; 0.5: fade out past 90 degrees off the body's forward; 1: only ahead

    int solveOrder() const override { return kOrderLookAt; }
    void Solve() override;

private:
    bool Resolve();
    std::vector<Transform*> bones_;  // spine bones, then the head
    std::vector<Vec3> axes_;         // each bone's local direction that faces the character's forward
    std::vector<Transform*> wanted_;  // scratch of Resolve
    Transform* root_ = nullptr;
};

}  // namespace engine
