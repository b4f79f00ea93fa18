/*
 * Works out how a skinned mesh is deformed by its bones and how large the result is in the world.
 * SetMesh and SetBones may come in either order, as each one rebuilds the per-joint boxes from
 * whatever is set by then. In each frame the gather checks ready(), has ComputePalette fill the
 * matrices, then hands those same matrices to PosedBounds. Enabling and disabling the component
 * puts it on, and takes it off, the RenderWorld list that the gather walks.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void SkinnedMeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    UpdateJointBoxes();
}

void SkinnedMeshRenderer::SetBones(std::vector<Ref<Transform>> bones, std::vector<Mat4> bindposes) {
    assert(bones.size() == bindposes.size() && bones.size() <= size_t(kMaxBones));
    bones_ = std::move(bones);
    bindposes_ = std::move(bindposes);
    // Identity until the first ComputePalette, so a bone destroyed before then leaves its vertices
    // where they are in bind space.
    lastPalette_.assign(bones_.size(), Mat4(1.0f));
    parentJoint_.assign(bones_.size(), -1);
    // Only earlier bones count as parents: ComputePalette fills world_ in list order, so a later
    // entry would still hold the previous pose.
    for (size_t j = 0; j < bones_.size(); ++j)
        for (size_t k = 0; k < j; ++k)
            if (bones_[j] && bones_[k] && bones_[j]->parent() == bones_[k].get()) parentJoint_[j] = int(k);
    UpdateJointBoxes();
}

bool SkinnedMeshRenderer::ready() const {
    // Spare bones are allowed; a joint without a bone is not.
    return mesh_ && mesh_->skinned() && !bones_.empty() && mesh_->jointCount() <= int(bones_.size());
}

// A vertex grows the box of every joint that moves it. With weights that sum to one, its blended
// position lies between the places those joints carry it to, so the union of the moved boxes holds
// it.
void SkinnedMeshRenderer::UpdateJointBoxes() {
    jointBoxes_.assign(bones_.size(), Box{});
    if (!mesh_ || !mesh_->skinned()) return;
    for (size_t v = 0; v < mesh_->vertices.size(); ++v) {
        const Mesh::SkinWeights& s = mesh_->skin[v];
        for (int k = 0; k < 4; ++k) {
            size_t j = s.joints[size_t(k)];
            // A slot without weight moves nothing and would only inflate its joint's box. Joints
            // beyond the list occur while the mesh is set before the bones.
            if (s.weights[k] <= 0 || j >= jointBoxes_.size()) continue;
            const Vec3& p = mesh_->vertices[v].position;  // bind space: the palette takes it to world
            Box& b = jointBoxes_[j];
            b.min = b.used ? glm::min(b.min, p) : p;
            b.max = b.used ? glm::max(b.max, p) : p;
            b.used = true;
        }
    }
}

void SkinnedMeshRenderer::ComputePalette(std::vector<Mat4>& out) const {
    out.resize(bones_.size());
    world_.resize(bones_.size());
    // A bone whose parent came earlier in the list reuses that parent's world matrix instead of
    // walking up to the root again (skins list parents first).
    for (size_t j = 0; j < bones_.size(); ++j) {
        if (Transform* t = bones_[j].get()) {
            int p = parentJoint_[j];
            // Compared anew on each call, because a bone may be given another parent after
            // SetBones; then the full walk is used.
            bool chained = p >= 0 && bones_[size_t(p)].get() == t->parent();
            world_[j] = chained ? world_[size_t(p)] * t->localMatrix() : t->localToWorldMatrix();
            lastPalette_[j] = world_[j] * bindposes_[j];
        } else {
            // The palette entry is world times bind pose, so the inverse bind pose gives the
            // bone's last world matrix back.
            world_[j] = lastPalette_[j] * glm::inverse(bindposes_[j]);
        }
        out[j] = lastPalette_[j];
    }
}

void SkinnedMeshRenderer::PosedBounds(const std::vector<Mat4>& palette, Vec3& outMin, Vec3& outMax) const {
    bool any = false;
    for (size_t j = 0; j < jointBoxes_.size() && j < palette.size(); ++j) {
        const Box& b = jointBoxes_[j];
        if (!b.used) continue;
        // The moved box's centre, and its half size through the matrix's absolute values.
        const Mat4& m = palette[j];
        Vec3 c = Vec3(m * Vec4((b.min + b.max) * 0.5f, 1.0f)), e = (b.max - b.min) * 0.5f;
        // A quarter turn about z, for example, takes the half size (2, 1, 0.5) to (1, 2, 0.5).
        Vec3 half{std::abs(m[0][0]) * e.x + std::abs(m[1][0]) * e.y + std::abs(m[2][0]) * e.z,
                  std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[2][1]) * e.z,
                  std::abs(m[0][2]) * e.x + std::abs(m[1][2]) * e.y + std::abs(m[2][2]) * e.z};
        outMin = any ? glm::min(outMin, c - half) : c - half;
        outMax = any ? glm::max(outMax, c + half) : c + half;
        any = true;
    }
    // No joint moves a vertex: a point at the origin, so the outputs are set in every case.
    if (!any) outMin = outMax = Vec3(0.0f);
}

void SkinnedMeshRenderer::OnEnable() { RenderWorld::Of().Add(this); }
void SkinnedMeshRenderer::OnDisable() { RenderWorld::Of().Remove(this); }

namespace {
// The mesh and bones are set by the model that builds it; designers choose the look.
const TypeRegistrar registrar(kRenderTypes, "SkinnedMeshRenderer", [](TypeRegistry& r) {
    r.Component<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Field("material", &SkinnedMeshRenderer::material)
        .Field("castShadows", &SkinnedMeshRenderer::castShadows)
        .Field("receiveShadows", &SkinnedMeshRenderer::receiveShadows);
});
}  // namespace

}  // namespace engine
