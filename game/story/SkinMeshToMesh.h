#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace game {

// Freezes a skinned body into a statue, for event lists: Convert() bakes the skin's current pose
// into a static mesh on a new object "SkinMeshToMesh" at this object's pose, with the skin's
// material, then removes this component.
class SkinMeshToMesh : public engine::Component {
public:
    engine::Ref<engine::SkinnedMeshRenderer> skinmesh;  // empty: the first one under this object at Convert

    // Run-time state.
    std::shared_ptr<engine::Mesh> mesh;     // the last baked mesh
    engine::Ref<engine::MeshFilter> meshfilter;  // the statue's

    void Convert();
};

}  // namespace game
