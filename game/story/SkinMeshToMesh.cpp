/*
 * Bakes a posed skin by doing on the CPU, once, the joint blending that skinning does for each
 * pose. Convert finds the skin, asks it for the joint matrices of the current pose, moves every
 * vertex through them into the statue's space, and builds a plain mesh object from the result. The
 * source mesh is only read, so other users of it are unaffected.
 */
#include "game/story/SkinMeshToMesh.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void SkinMeshToMesh::Convert() {
    if (!skinmesh) {
        // A model's body is made as it wakes, so a scene cannot name it: take the first under us.
        std::vector<SkinnedMeshRenderer*> found = gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>();
        if (!found.empty()) skinmesh.Reset(found.front());
    }
    SkinnedMeshRenderer* skin = skinmesh.get();
    // The loop below reads source.skin at every vertex index, so a mesh without skin data has to
    // be turned away here.
    if (!skin || !skin->sharedMesh() || !skin->sharedMesh()->skinned()) {
        Log::Warning("SkinMeshToMesh on '" + transform()->Path() + "' has no skinned mesh to bake");
        return;
    }
    const Mesh& source = *skin->sharedMesh();
    std::vector<Mat4> palette;
    skin->ComputePalette(palette);

    // With this object at (10, 0, 0) and unrotated, a vertex posed at world (11, 2, 0) is stored
    // as (1, 2, 0).
    Transform* t = transform();
    // Bind space -> world by the pose's palette, then world -> the statue's space (our pose, unit scale).
    const Mat4 toLocal = glm::inverse(glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation()));
    mesh = std::make_shared<Mesh>();
    mesh->name = source.name + " (baked)";
    mesh->indices = source.indices;
    mesh->vertices.reserve(source.vertices.size());
    for (size_t i = 0; i < source.vertices.size(); ++i) {
        const Mesh::SkinWeights& w = source.skin[i];
        Mat4 blend(0.0f);
        // Weights are used as given: 0.75 and 0.25 mix three quarters of one joint's matrix with a
        // quarter of the other's. A joint index beyond the palette is skipped rather than read out
        // of bounds, and the remaining weights are not rescaled.
        for (int k = 0; k < 4; ++k)
            if (w.weights[k] > 0 && w.joints[size_t(k)] < palette.size()) blend += palette[w.joints[size_t(k)]] * w.weights[k];
        const Mat4 m = toLocal * blend;
        Mesh::Vertex v = source.vertices[i];
        v.position = Vec3(m * Vec4(v.position, 1.0f));
        // The fourth component 0 keeps translation out of the normal, and blending or scale can
        // change its length, hence the normalising.
        v.normal = math::SafeNormalize(Vec3(m * Vec4(v.normal, 0.0f)));
        mesh->vertices.push_back(v);
    }
    mesh->MarkChanged();

    Engine& e = Engine::Current();
    GameObject* statue = e.CreateGameObject("SkinMeshToMesh", nullptr, gameObject()->scene(), false);
    // These must be the same position and rotation that toLocal inverted, or the statue would
    // stand away from the pose it copies.
    statue->transform()->setPosition(t->position());
    statue->transform()->setRotation(t->rotation());
    auto* filter = statue->AddComponent<MeshFilter>();
    filter->SetMesh(mesh);
    meshfilter.Reset(filter);
    auto* renderer = statue->AddComponent<MeshRenderer>();
    renderer->material = skin->material;
    renderer->castShadows = skin->castShadows;
    // Only this component is destroyed; the skinned body is not touched here. The early return
    // above does not get this far, so Convert can be tried again after a failure.
    e.Destroy(this);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "SkinMeshToMesh", [](engine::TypeRegistry& r) {
    r.Component<SkinMeshToMesh>("SkinMeshToMesh").Field("skinmesh", &SkinMeshToMesh::skinmesh).Method("Convert", &SkinMeshToMesh::Convert);
});
}  // namespace

}  // namespace game
