#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Which mesh its object shows: a built-in shape chosen by designers, or a mesh set at run time.
class MeshFilter : public Component {
public:
    PrimitiveType mesh = PrimitiveType::Box;  // designer choice; ignored while a run-time mesh is set

    std::shared_ptr<const Mesh> sharedMesh() const;
    // The mesh to draw at a detail level: built-in shapes get coarser copies, run-time meshes do not.
    std::shared_ptr<const Mesh> MeshForDetail(int detail) const;
    void SetMesh(std::shared_ptr<const Mesh> m) { custom_ = std::move(m); }
    void SetPrimitive(PrimitiveType type) {
        mesh = type;
        custom_.reset();
    }

private:
    std::shared_ptr<const Mesh> custom_;
};

}  // namespace engine
