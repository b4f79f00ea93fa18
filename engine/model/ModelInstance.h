#pragma once
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/model/Model.h"

namespace engine {

// Places a model below its object when it wakes: each node becomes a child object (named as in
// the file), meshes get mesh renderers and skins a SkinnedMeshRenderer bound to the joint objects.
// A child that already has a node's name is used as it is, so a prefab's own skeleton (the bones
// its avatar maps and its clips move) is what the skin follows. With `bones` set, the model's
// top nodes are looked for under that object first: an outfit on a child object wears the
// character's skeleton instead of bringing its own.
class ModelInstance : public Component {
public:
    AssetRef<Model> model;
    Ref<Transform> bones;  // where existing top nodes are looked for; none: this object
    bool castShadows = true;
    bool receiveShadows = true;

    void Awake() override;
    // Builds the nodes not there yet and (re)binds every renderer; safe to call again.
    void Build();
};

}  // namespace engine
