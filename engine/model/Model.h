#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/effects/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// One node of a model's hierarchy, in the engine's axes (imported files are mirrored from glTF's
// right-handed ones). Becomes a child object when the model is placed.
struct ModelNode {
    std::string name;  // unique among its siblings
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
    int parent = -1;            // node index, -1 for a root
    std::vector<int> children;  // node indices
    int mesh = -1;              // index into meshes, -1 = none
    int skin = -1;              // index into skins, -1 = rigid
};

// A part of a mesh with one material (a glTF primitive).
struct ModelPrimitive {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;  // null: the default white surface
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

// The bones of a skinned mesh: joint i is node joints[i], with its inverse bind matrix.
struct ModelSkin {
    std::string name;
    std::vector<int> joints;
    std::vector<Mat4> inverseBind;
};

// An animation of the file, as a clip an animator controller can name (through a ModelClip asset).
struct ModelAnimation {
    std::string name;  // unique in the model
    std::shared_ptr<AnimationClip> clip;
};

// An imported model file (.glb or .gltf under content/assets): its meshes, materials, node tree,
// skins and animations. Shared and immutable once loaded; ModelInstance places copies of it.
class Model : public Asset {
public:
    // Run-time state: read from the file by the importer, not set by designers.
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the nodes of the default scene, in file order
    std::vector<ModelMesh> meshes;
    std::vector<ModelSkin> skins;
    std::vector<ModelAnimation> animations;  // bone paths relative to the placed model

    // The path of a node below the placed model ("Hips/Spine"), as clips and avatars name bones.
    std::string PathOf(int node) const;
    std::shared_ptr<AnimationClip> FindClip(const std::string& name) const;  // nullptr when absent
    size_t triangleCount() const;
};

}  // namespace engine
