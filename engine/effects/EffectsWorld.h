#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class ParticleSystem;
class LineRenderer;

// Per-engine list of enabled particle systems and line renderers. Simulates the particle
// systems once per frame in the late phase; the renderer draws what it lists.
class EffectsWorld : public EngineService {
public:
    explicit EffectsWorld(Engine& engine);
    ~EffectsWorld() override;
    // The engine's effects service, installed on first use.
    static EffectsWorld& Of(Engine& engine);

    void Simulate();  // one frame: each enabled system by its own clock's delta time

    std::vector<ParticleSystem*> particleSystems() const;  // enabled, in enable order
    std::vector<LineRenderer*> lineRenderers() const;      // enabled, in enable order
    size_t liveParticleCount() const;

private:
    friend class ParticleSystem;
    friend class LineRenderer;
    void Add(ParticleSystem* ps);
    void Remove(ParticleSystem* ps);
    void Add(LineRenderer* lr);
    void Remove(LineRenderer* lr);
    void Compact();

    Engine& engine_;
    int hook_ = 0;
    std::vector<Ref<ParticleSystem>> systems_;  // null slots are compacted after a frame
    std::vector<Ref<LineRenderer>> lines_;
    bool dirty_ = false;
};

}  // namespace engine
