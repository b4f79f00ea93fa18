#include "engine/render/MeshFilter.h"

namespace engine {

std::shared_ptr<const Mesh> MeshFilter::sharedMesh() const { return custom_ ? custom_ : Mesh::Primitive(mesh); }

}  // namespace engine
