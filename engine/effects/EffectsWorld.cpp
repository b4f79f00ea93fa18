/*
 * Keeps the enabled particle systems and line renderers of one engine and advances the particle
 * systems from a late-phase hook. Components add and remove themselves, each remembering its index
 * in worldSlot_. Removal only empties the slot and sets dirty_; Compact later closes the gaps and
 * rewrites the indices, so slots do not shift while Simulate is looping.
 */
#include "engine/effects/EffectsWorld.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Guard.h"
#include "engine/core/Time.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"

namespace engine {

EffectsWorld::EffectsWorld(Engine& engine) : engine_(engine) {
    hook_ = engine.AddHook(FramePhase::Late, [this] { Simulate(); });
}

// The hook's lambda captures this, so the hook must not outlive the object.
EffectsWorld::~EffectsWorld() {
    // Services are destroyed inside ~Engine, after the scenes: the engine is still whole here.
    engine_.RemoveHook(hook_);
}

EffectsWorld& EffectsWorld::Of(Engine& engine) {
    if (EffectsWorld* w = engine.GetService<EffectsWorld>()) return *w;
    return engine.AddService<EffectsWorld>(engine);
}

void EffectsWorld::Simulate() {
    if (dirty_) Compact();
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Systems enabled during the loop (an effect spawned by another) start next frame.
    const size_t n = systems_.size();
    // Looping by index survives Add reallocating systems_ in mid-loop, and Remove leaves a null
    // slot that is skipped.
    for (size_t i = 0; i < n; ++i) {
        ParticleSystem* ps = systems_[i].get();
        if (!ps) continue;
        // The clock is chosen per system: at time scale 0 a scaled system gets 0 and returns
        // early, while an unscaled one keeps moving.
        Guarded("particle system on '" + ps->name() + "'", [&] { ps->Simulate(ps->useUnscaledTime ? unscaled : scaled); });
    }
    if (dirty_) Compact();
}

void EffectsWorld::Compact() {
    auto squeeze = [](auto& list) {
        size_t w = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (auto* c = list[i].get()) {
                // Remove finds its entry through this index. With [A, empty, C], C moves from slot
                // 2 to 1; a stale 2 would point past the end.
                c->worldSlot_ = int(w);
                list[w++] = list[i];
            }
        list.resize(w);
    };
    squeeze(systems_);
    squeeze(lines_);
    dirty_ = false;
}

void EffectsWorld::Add(ParticleSystem* ps) {
    assert(ps->worldSlot_ < 0);
    ps->worldSlot_ = int(systems_.size());
    systems_.emplace_back(ps);
}

void EffectsWorld::Remove(ParticleSystem* ps) {
    // A negative slot means not listed, so a second removal does nothing.
    if (ps->worldSlot_ < 0) return;
    assert(size_t(ps->worldSlot_) < systems_.size() && systems_[size_t(ps->worldSlot_)].get() == ps);
    systems_[size_t(ps->worldSlot_)].Reset();
    ps->worldSlot_ = -1;
    dirty_ = true;  // compacted before the next simulation, so removals stay O(1)
}

void EffectsWorld::Add(LineRenderer* lr) {
    assert(lr->worldSlot_ < 0);
    lr->worldSlot_ = int(lines_.size());
    lines_.emplace_back(lr);
}

void EffectsWorld::Remove(LineRenderer* lr) {
    if (lr->worldSlot_ < 0) return;
    assert(size_t(lr->worldSlot_) < lines_.size() && lines_[size_t(lr->worldSlot_)].get() == lr);
    lines_[size_t(lr->worldSlot_)].Reset();
    lr->worldSlot_ = -1;
    dirty_ = true;  // compacted before the next simulation, so removals stay O(1)
}

std::vector<ParticleSystem*> EffectsWorld::particleSystems() const {
    std::vector<ParticleSystem*> out;
    for (auto& r : systems_)
        if (auto* p = r.get()) out.push_back(p);
    return out;
}

std::vector<LineRenderer*> EffectsWorld::lineRenderers() const {
    std::vector<LineRenderer*> out;
    for (auto& r : lines_)
        if (auto* p = r.get()) out.push_back(p);
    return out;
}

size_t EffectsWorld::liveParticleCount() const {
    size_t n = 0;
    for (auto& r : systems_)
        if (auto* p = r.get()) n += p->particles().size();
    return n;
}

}  // namespace engine
