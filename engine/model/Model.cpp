#include "engine/model/Model.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/model/ModelModule.h"

namespace engine {

std::string Model::PathOf(int node) const {
    std::string path;
    // Parents were checked to form a tree at import, so the walk ends.
    for (int n = node; n >= 0; n = nodes[size_t(n)].parent)
        path = path.empty() ? nodes[size_t(n)].name : nodes[size_t(n)].name + "/" + path;
    return path;
}

std::shared_ptr<AnimationClip> Model::FindClip(const std::string& name) const {
    for (const ModelAnimation& a : animations)
        if (a.name == name) return a.clip;
    return nullptr;
}

size_t Model::triangleCount() const {
    size_t n = 0;
    for (const ModelMesh& m : meshes)
        for (const ModelPrimitive& p : m.primitives) n += p.mesh->triangleCount();
    return n;
}

namespace {
// Made by the .glb / .gltf file loader only: it has no designer fields.
const TypeRegistrar registrar(kModelTypes, "Model", [](TypeRegistry& r) { r.Asset<Model>("Model"); });
}  // namespace

}  // namespace engine
