/*
 * Collects the components under this object and either builds a collider from each renderer's mesh
 * or destroys the colliders found. Both methods finish by destroying this component, so an
 * instance is meant for a single pass.
 */
#include "game/story/GenerateColliders.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void GenerateColliders::GanerateColliders() {
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>()) {
        GameObject* go = r->gameObject();
        // Asks for the base type, so a collider of another shape also counts and is kept rather
        // than doubled.
        if (go->GetComponent<Collider>()) continue;
        auto* filter = go->GetComponent<MeshFilter>();
        std::shared_ptr<const Mesh> mesh = filter ? filter->sharedMesh() : nullptr;
        // An empty mesh is treated like a missing one. Only this object is skipped; the loop goes
        // on with the rest.
        if (!mesh || mesh->triangleCount() == 0) {
            Log::Warning("GenerateColliders: '" + go->transform()->Path() + "' has a renderer but no mesh to take a collider from");
            continue;
        }
        // The collider gets its own positions and indices, moved in below; the shared mesh is
        // const and stays unchanged, and its other vertex data is left out.
        std::vector<Vec3> vertices;
        vertices.reserve(mesh->vertices.size());
        for (const Mesh::Vertex& v : mesh->vertices) vertices.push_back(v.position);
        std::vector<int> indices(mesh->indices.begin(), mesh->indices.end());
        auto* collider = go->AddComponent<MeshCollider>();
        collider->SetMesh(std::move(vertices), std::move(indices));
        Log::Info("Add MeshCollider To Object Named " + go->name());
    }
    // Comes last, after the final use of this component, and also runs when no collider was added.
    Engine::Current().Destroy(this);
}

void GenerateColliders::RemoveColliders() {
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>()) Engine::Current().Destroy(c);  // every one, not only each object's first
    Engine::Current().Destroy(this);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "GenerateColliders", [](engine::TypeRegistry& r) {
    r.Component<GenerateColliders>("GenerateColliders")
        .Method("GanerateColliders", &GenerateColliders::GanerateColliders)
        .Method("RemoveColliders", &GenerateColliders::RemoveColliders);
});
}  // namespace

}  // namespace game
