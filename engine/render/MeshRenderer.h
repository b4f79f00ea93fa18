#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/effects/Material.h"

namespace engine {

// Draws the mesh of the MeshFilter on the same object with a material.
// No material: the renderer's default white surface.
class MeshRenderer : public Component {
public:
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
