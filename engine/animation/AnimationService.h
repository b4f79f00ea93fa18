#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Animator;
class IKSolver;
class Transform;

struct GroundHit {
    Vec3 point{0.0f};
    Vec3 normal{0, 1, 0};
    float distance = 0;
};

// Per-engine animation state: the enabled animators and IK solvers, evaluated once per frame in
// the animation phase (animators first, then solvers in solve order).
class AnimationService : public EngineService {
public:
    // A ray query for foot placement (the physics module or the game installs it). Without one,
    // the ground is the horizontal plane through the character's root.
    using GroundRaycast =
        std::function<bool(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, GroundHit& hit)>;

    static AnimationService* Of(Engine& engine) { return engine.GetService<AnimationService>(); }
    static AnimationService* Current();  // of the current engine; nullptr when animation is not installed

    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(IKSolver* s);
    void Remove(IKSolver* s);
    size_t animatorCount() const;

    // Everything the animation phase does, for dt seconds.
    void Evaluate(float dt);

    void SetGroundRaycast(GroundRaycast fn) { raycast_ = std::move(fn); }
    bool hasGroundRaycast() const { return bool(raycast_); }
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, GroundHit& hit) const;

    // Bones an IK solver writes. Before the solvers run, a tracked bone that nothing else changed since
    // the solvers' last pass is put back to its pose from before that pass, so IK never accumulates
    // on bones the animator does not drive.
    void TrackBone(Transform* bone);

private:
    void RestoreUntouchedBones();
    void RecordSolvedBones();

    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<IKSolver>> solvers_;
    bool animatorsDirty_ = false, solversDirty_ = false;
    struct Tracked {
        Ref<Transform> bone;
        Quat inRot{1, 0, 0, 0}, outRot{1, 0, 0, 0};
        Vec3 inPos{0.0f}, outPos{0.0f};
        bool solved = false;
    };
    std::vector<Tracked> tracked_;
    std::unordered_map<uint64_t, size_t> trackedIndex_;  // by instance id
    GroundRaycast raycast_;
};

}  // namespace engine
