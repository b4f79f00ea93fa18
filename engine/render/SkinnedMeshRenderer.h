#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/effects/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Transform;

// Draws a mesh whose vertices follow bones (a character's body). Every frame the bone palette
// (each bone's world matrix times its bind pose) is read from the bone objects, which the animator
// moves, and the GPU blends up to four palette entries per vertex, in the shadow pass too. The
// mesh's vertices are in the skin's bind space, so the object's own transform plays no part.
class SkinnedMeshRenderer : public Component {
public:
    // The palette the shaders hold: 60 matrices (240 vectors) and the view's uniforms stay inside
    // the 256 vertex uniform vectors every GLES 3.0 device has.
    static constexpr int kMaxBones = 60;

    std::shared_ptr<Material> material;  // none: the renderer's default white surface
    bool castShadows = true;
    bool receiveShadows = true;

    void SetMesh(std::shared_ptr<const Mesh> mesh);
    const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
    // bones[i] moves the vertices weighted to joint i; bindposes[i] takes the mesh's bind space to
    // that bone's rest space (the inverse of its rest world matrix). Same length, at most kMaxBones.
    void SetBones(std::vector<Ref<Transform>> bones, std::vector<Mat4> bindposes);
    const std::vector<Ref<Transform>>& bones() const { return bones_; }
    const std::vector<Mat4>& bindposes() const { return bindposes_; }
    // Drawable: a skinned mesh whose joints all have a bone.
    bool ready() const;

    // Bone world matrix x bind pose per joint for the current pose. A bone destroyed since keeps
    // the last matrix it had, so a torn-down rig freezes instead of collapsing to the origin.
    void ComputePalette(std::vector<Mat4>& out) const;
    // World box of the posed mesh: each joint's box of the vertices it moves (in bind space,
    // worked out once per mesh), carried by its palette matrix. Follows every pose.
    void PosedBounds(const std::vector<Mat4>& palette, Vec3& outMin, Vec3& outMax) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateJointBoxes();
    std::shared_ptr<const Mesh> mesh_;
    std::vector<Ref<Transform>> bones_;
    std::vector<Mat4> bindposes_;
    struct Box {
        Vec3 min{0.0f}, max{0.0f};
        bool used = false;
    };
    std::vector<Box> jointBoxes_;
    std::vector<int> parentJoint_;  // the joint whose bone is each bone's parent, -1 if none comes before it
    mutable std::vector<Mat4> lastPalette_;
    mutable std::vector<Mat4> world_;  // scratch: this pose's bone world matrices
};

}  // namespace engine
