#pragma once
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class MeshRenderer;
class SkinnedMeshRenderer;
class Light;
class RenderSettings;
class PostProcessVolume;

// What is enabled for drawing in one engine. Components add themselves in OnEnable and leave in
// OnDisable, so a frame never searches the hierarchy. Exists headless too (it only keeps lists).
class RenderWorld : public EngineService {
public:
    static RenderWorld& Of(Engine& engine = Engine::Current()) { return engine.AddService<RenderWorld>(); }

    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(SkinnedMeshRenderer* r);
    void Remove(SkinnedMeshRenderer* r);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(RenderSettings* s);
    void Remove(RenderSettings* s);
    void Add(PostProcessVolume* v);
    void Remove(PostProcessVolume* v);

    // Unordered; entries may be destroyed already (skip null).
    const std::vector<Ref<MeshRenderer>>& renderers() const { return renderers_; }
    // In enable order; entries may be destroyed already (skip null).
    const std::vector<Ref<SkinnedMeshRenderer>>& skinnedRenderers() const { return skinned_; }
    Light* mainLight() const;              // first enabled, or nullptr
    RenderSettings* settings() const;      // first enabled, or nullptr
    std::vector<PostProcessVolume*> volumes() const;  // in enable order

private:
    std::vector<Ref<MeshRenderer>> renderers_;
    std::unordered_map<const MeshRenderer*, size_t> slot_;
    std::vector<Ref<SkinnedMeshRenderer>> skinned_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<RenderSettings>> settings_;
    std::vector<Ref<PostProcessVolume>> volumes_;
};

}  // namespace engine
