/*
 * Resolves the mesh an object shows: a mesh set at run time wins, otherwise the shared built-in
 * shape is looked up on each call.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/render/RenderModule.h"

namespace engine {

std::shared_ptr<const Mesh> MeshFilter::sharedMesh() const { return custom_ ? custom_ : Mesh::Primitive(mesh); }

std::shared_ptr<const Mesh> MeshFilter::MeshForDetail(int detail) const {
    return custom_ ? custom_ : Mesh::Primitive(mesh, detail);
}

namespace {
// Only the shape is registered; custom_ is not a field.
const TypeRegistrar registrar(kRenderTypes, "MeshFilter", [](TypeRegistry& r) {
    r.Component<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
});
}  // namespace

}  // namespace engine
