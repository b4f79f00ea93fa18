/*
 * Turns a loaded model into child objects under the component's own object. Build walks the nodes
 * parents first, reuses children that match by name, creates the rest and records each in a table
 * indexed by node. A second pass reads that table to attach renderers and resolve skin joints, so
 * it needs the first pass finished. New objects are activated last.
 */
#include "engine/model/ModelInstance.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/model/ModelModule.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

// Looks only at direct children and returns the first with exactly this name, or null.
Transform* ChildNamed(Transform* parent, const std::string& name) {
    for (Transform* c : parent->children())
        if (c->gameObject()->name() == name) return c;
    return nullptr;
}

}  // namespace

void ModelInstance::Awake() { Build(); }

void ModelInstance::Build() {
    if (!model) {
        Log::Warning("ModelInstance on '" + transform()->Path() + "' has no model");
        return;
    }
    const Model& m = *model;
    Engine& engine = Engine::Current();
    std::vector<Transform*> placed(m.nodes.size(), nullptr);
    std::vector<GameObject*> created;  // new subtrees, woken once they are complete
    // Parents come before children in this walk (roots first, then each node's children).
    std::vector<int> order(m.roots.begin(), m.roots.end());
    // The list grows while it is read, so the loop goes by index: push_back may reallocate and
    // invalidate iterators. If root 0 has children 1 and 2, and 1 has child 3, the order is 0, 1,
    // 2, 3. A cycle among the nodes would keep the walk from ending.
    for (size_t i = 0; i < order.size(); ++i)
        for (int c : m.nodes[size_t(order[i])].children) order.push_back(c);
    for (int n : order) {
        const ModelNode& node = m.nodes[size_t(n)];
        Transform* parent = node.parent >= 0 ? placed[size_t(node.parent)] : transform();
        if (!parent) continue;
        Transform* t = nullptr;
        // Only top nodes are sought under bones; deeper ones follow through their placed parent. A
        // miss falls back to this object's children.
        if (node.parent < 0 && bones) t = ChildNamed(bones.get(), node.name);
        if (!t) t = ChildNamed(parent, node.name);
        if (!t) {
            bool parentIsNew = node.parent >= 0 && placed[size_t(node.parent)]->gameObject()->building();
            GameObject* go = engine.CreateGameObject(node.name, parent, gameObject()->scene(), true);
            // Only new objects take this layer and the file's pose; a reused one keeps its own.
            go->setLayer(gameObject()->layer());
            t = go->transform();
            t->setLocalPosition(node.position);
            t->setLocalRotation(node.rotation);
            t->setLocalScale(node.scale);
            // Only the top of each new subtree is listed; a child of an object still being built
            // is covered by that object's activation.
            if (!parentIsNew) created.push_back(go);
        }
        placed[size_t(n)] = t;
    }
    for (int n : order) {
        const ModelNode& node = m.nodes[size_t(n)];
        if (node.mesh < 0 || !placed[size_t(n)]) continue;
        const ModelMesh& mesh = m.meshes[size_t(node.mesh)];
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
            const ModelPrimitive& prim = mesh.primitives[p];
            // The first part on the node's object, further ones on children of their own.
            Transform* host = placed[size_t(n)];
            if (p > 0) {
                // For node Body, part 1 goes to Body.1 and part 2 to Body.2, names a later Build
                // finds again instead of adding more children.
                std::string name = node.name + "." + std::to_string(p);
                Transform* t = ChildNamed(host, name);
                if (!t) {
                    GameObject* go = engine.CreateGameObject(name, host, gameObject()->scene(), true);
                    go->setLayer(gameObject()->layer());
                    if (!host->gameObject()->building()) created.push_back(go);
                    t = go->transform();
                }
                host = t;
            }
            GameObject* go = host->gameObject();
            // An unskinned primitive on a node with a skin takes the plain mesh path below.
            if (node.skin >= 0 && prim.mesh->skinned()) {
                const ModelSkin& skin = m.skins[size_t(node.skin)];
                std::vector<Ref<Transform>> bones;
                // Joint order must be kept, since inverseBind pairs with the bones by index.
                for (int j : skin.joints) bones.emplace_back(placed[size_t(j)]);
                // Joints outside the file's scene have no object to follow: the skin is left out.
                if (std::any_of(bones.begin(), bones.end(), [](const Ref<Transform>& b) { return !b; })) {
                    Log::Warning("ModelInstance on '" + transform()->Path() + "': model '" + model->assetPath() +
                                 "' skins '" + node.name + "' to joints outside its scene; it is not drawn");
                    continue;
                }
                auto* r = go->GetComponent<SkinnedMeshRenderer>();
                if (!r) r = go->AddComponent<SkinnedMeshRenderer>();
                r->SetMesh(prim.mesh);
                r->SetBones(std::move(bones), skin.inverseBind);
                // A material already set survives a rebuild, while the mesh and shadow flags are
                // overwritten each time.
                if (!r->material) r->material = prim.material;
                r->castShadows = castShadows;
                r->receiveShadows = receiveShadows;
            } else {
                auto* f = go->GetComponent<MeshFilter>();
                if (!f) f = go->AddComponent<MeshFilter>();
                f->SetMesh(prim.mesh);
                auto* r = go->GetComponent<MeshRenderer>();
                if (!r) r = go->AddComponent<MeshRenderer>();
                if (!r->material) r->material = prim.material;
                r->castShadows = castShadows;
                r->receiveShadows = receiveShadows;
            }
        }
    }
    // Waits until the renderers are bound, so new objects wake with mesh, bones and material in
    // place.
    for (GameObject* go : created) engine.Activate(go);
}

namespace {
const TypeRegistrar registrar(kModelTypes, "ModelInstance", [](TypeRegistry& r) {
    r.Component<ModelInstance>("ModelInstance")
        .Field("model", &ModelInstance::model)
        .Field("bones", &ModelInstance::bones)
        .Field("castShadows", &ModelInstance::castShadows)
        .Field("receiveShadows", &ModelInstance::receiveShadows);
});
}  // namespace

}  // namespace engine
