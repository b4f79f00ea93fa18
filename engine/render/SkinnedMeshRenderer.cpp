#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Transform.h"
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
    lastPalette_.assign(bones_.size(), Mat4(1.0f));
    UpdateJointBoxes();
}

bool SkinnedMeshRenderer::ready() const {
    return mesh_ && mesh_->skinned() && !bones_.empty() && mesh_->jointCount() <= int(bones_.size());
}

void SkinnedMeshRenderer::UpdateJointBoxes() {
    jointBoxes_.assign(bones_.size(), Box{});
    if (!mesh_ || !mesh_->skinned()) return;
    for (size_t v = 0; v < mesh_->vertices.size(); ++v) {
        const Mesh::SkinWeights& s = mesh_->skin[v];
        for (int k = 0; k < 4; ++k) {
            size_t j = s.joints[size_t(k)];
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
    if (lastPalette_.size() != bones_.size()) lastPalette_.assign(bones_.size(), Mat4(1.0f));
    for (size_t j = 0; j < bones_.size(); ++j) {
        if (Transform* t = bones_[j].get()) lastPalette_[j] = t->localToWorldMatrix() * bindposes_[j];
        out[j] = lastPalette_[j];
    }
}

void SkinnedMeshRenderer::PosedBounds(const std::vector<Mat4>& palette, Vec3& outMin, Vec3& outMax) const {
    bool any = false;
    for (size_t j = 0; j < jointBoxes_.size() && j < palette.size(); ++j) {
        const Box& b = jointBoxes_[j];
        if (!b.used) continue;
        for (int c = 0; c < 8; ++c) {
            Vec3 corner{(c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y, (c & 4) ? b.max.z : b.min.z};
            Vec3 p = Vec3(palette[j] * Vec4(corner, 1.0f));
            outMin = any ? glm::min(outMin, p) : p;
            outMax = any ? glm::max(outMax, p) : p;
            any = true;
        }
    }
    if (!any) outMin = outMax = Vec3(0.0f);
}

void SkinnedMeshRenderer::OnEnable() { RenderWorld::Of().Add(this); }
void SkinnedMeshRenderer::OnDisable() { RenderWorld::Of().Remove(this); }

}  // namespace engine
