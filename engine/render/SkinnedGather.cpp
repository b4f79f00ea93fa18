#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "internal/Frustum.h"

namespace engine {

void GatherSkinned(Engine& engine, DrawList& out) {
    const auto& list = RenderWorld::Of(engine).skinnedRenderers();
    if (list.empty()) return;
    const CameraView& cv = out.camera;
    Frustum frustum(cv.projection * cv.view);
    for (const Ref<SkinnedMeshRenderer>& ref : list) {
        SkinnedMeshRenderer* r = ref.get();
        if (!r || !r->isActiveAndEnabled() || !r->ready() || r->sharedMesh()->indices.empty()) continue;
        SkinnedDraw d;
        d.mesh = r->sharedMesh();
        r->ComputePalette(d.palette);
        // Culled by the box of the pose, not of the rest pose: an arm raised or a body lying
        // down is seen where it is.
        Vec3 lo, hi;
        r->PosedBounds(d.palette, lo, hi);
        d.center = (lo + hi) * 0.5f;
        d.radius = glm::length(hi - lo) * 0.5f;
        d.material = r->material.get();
        d.look = LookOf(d.material);
        d.castShadows = r->castShadows;
        d.receiveShadows = r->receiveShadows;
        d.visible = cv.valid && frustum.Visible(d.center, d.radius);
        out.skinned.push_back(std::move(d));
    }
    // Near to far, so depth testing rejects hidden pixels before they are shaded.
    std::stable_sort(out.skinned.begin(), out.skinned.end(), [&](const SkinnedDraw& a, const SkinnedDraw& b) {
        return glm::dot(a.center - cv.position, cv.forward) < glm::dot(b.center - cv.position, cv.forward);
    });
}

}  // namespace engine
