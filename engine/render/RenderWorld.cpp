/*
 * Keeps the lists of enabled components that a frame draws from. Mesh renderers use a map from
 * address to list position, which makes adding and removing quick but gives up order; the other
 * kinds are searched linearly and keep their order. Entries are Refs, so a component destroyed
 * while listed reads as null.
 */
#include "engine/render/RenderWorld.h"

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {
// Compares raw addresses, since a dead Ref reads as null. A match gets a fresh Ref, because a new
// object may now live at the old address.
template <class T>
void AddOrdered(std::vector<Ref<T>>& v, T* x) {
    for (auto& r : v)
        if (r.raw_unchecked() == x) {
            r = Ref<T>(x);
            return;
        }
    v.emplace_back(x);
}
template <class T>
void RemoveOrdered(std::vector<Ref<T>>& v, T* x) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].raw_unchecked() == x) {
            // Erasing shifts the later entries down, which keeps their order.
            v.erase(v.begin() + long(i));
            return;
        }
}
}  // namespace

void RenderWorld::Add(SkinnedMeshRenderer* r) { AddOrdered(skinned_, r); }
void RenderWorld::Remove(SkinnedMeshRenderer* r) { RemoveOrdered(skinned_, r); }
void RenderWorld::Add(Light* l) { AddOrdered(lights_, l); }
void RenderWorld::Remove(Light* l) { RemoveOrdered(lights_, l); }
void RenderWorld::Add(RenderSettings* s) { AddOrdered(settings_, s); }
void RenderWorld::Remove(RenderSettings* s) { RemoveOrdered(settings_, s); }
void RenderWorld::Add(PostProcessVolume* v) { AddOrdered(volumes_, v); }
void RenderWorld::Remove(PostProcessVolume* v) { RemoveOrdered(volumes_, v); }

void RenderWorld::Add(MeshRenderer* r) {
    auto it = slot_.find(r);
    if (it != slot_.end()) {
        // Same address: either already listed, or a destroyed renderer's slot now reused.
        renderers_[it->second] = Ref<MeshRenderer>(r);
        return;
    }
    slot_[r] = renderers_.size();
    renderers_.emplace_back(r);
}

// Fills the gap with the last entry instead of shifting. Removing B from [A, B, C] moves C to
// position 1, updates its slot and drops the end, leaving [A, C].
void RenderWorld::Remove(MeshRenderer* r) {
    auto it = slot_.find(r);
    if (it == slot_.end()) return;
    size_t i = it->second;
    slot_.erase(it);
    // Skipped for the last entry, whose slot was just erased and would be written back.
    if (i + 1 != renderers_.size()) {
        renderers_[i] = renderers_.back();
        slot_[renderers_[i].raw_unchecked()] = i;
    }
    renderers_.pop_back();
}

Light* RenderWorld::mainLight() const {
    for (auto& l : lights_)
        if (Light* p = l.get()) return p;
    return nullptr;
}

RenderSettings* RenderWorld::settings() const {
    for (auto& s : settings_)
        if (RenderSettings* p = s.get()) return p;
    return nullptr;
}

std::vector<PostProcessVolume*> RenderWorld::volumes() const {
    std::vector<PostProcessVolume*> out;
    for (auto& v : volumes_)
        if (PostProcessVolume* p = v.get()) out.push_back(p);
    return out;
}

}  // namespace engine
