/*
 * Resolves the mesh to draw: a run-time mesh wins at every detail level, otherwise the shared
 * built-in shape.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

std::shared_ptr<const Mesh> MeshFilter::sharedMesh() const { return custom_ ? custom_ : Mesh::Primitive(mesh); }

std::shared_ptr<const Mesh> MeshFilter::MeshForDetail(int detail) const {
    return custom_ ? custom_ : Mesh::Primitive(mesh, detail);
}

}  // namespace engine
