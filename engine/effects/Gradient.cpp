/*
 * Samples colour and alpha keys separately through one shared template, then joins the results
 * into a colour. Evaluate clamps t to 0..1, and keys may be stored in any order.
 */
#include "engine/effects/Gradient.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/EffectsModule.h"

namespace engine {
namespace {

// Value of sorted keys at t; Key has .time, value read through get.
template <class Key, class V, class Get>
V Sample(const std::vector<Key>& given, float t, GradientMode mode, V fallback, Get get) {
    if (given.empty()) return fallback;
    auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
    std::vector<Key> sorted;
    const std::vector<Key>* keysp = &given;
    // Keys already in order are read in place; otherwise a copy is sorted, leaving the caller's
    // list alone. Keys with equal times keep their given order.
    if (!std::is_sorted(given.begin(), given.end(), earlier)) {
        sorted = given;
        std::stable_sort(sorted.begin(), sorted.end(), earlier);
        keysp = &sorted;
    }
    const std::vector<Key>& keys = *keysp;
    // Outside the keys the end value holds, which also settles a single key.
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        // Fixed takes the key at or after t: with keys at 0, 0.5 and 1, t = 0.3 gives the one at
        // 0.5.
        if (mode == GradientMode::Fixed) return get(b);
        float span = b.time - a.time;
        // Between keys at 0.2 and 0.6, t = 0.3 gives u = 0.25.
        float u = span > 0 ? (t - a.time) / span : 1.0f;
        return get(a) + (get(b) - get(a)) * u;
    }
    return get(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    t = math::Clamp01(t);
    // A colour key's own alpha is ignored here; without keys the result is opaque white.
    Vec3 rgb = Sample(colorKeys, t, mode, Vec3(1.0f),
                      [](const GradientColorKey& k) { return Vec3(k.color.r, k.color.g, k.color.b); });
    float a = Sample(alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return Color{rgb.x, rgb.y, rgb.z, a};
}

Gradient Gradient::Between(const Color& a, const Color& b) {
    Gradient g;
    g.colorKeys = {{a, 0.0f}, {b, 1.0f}};
    // Alpha needs its own keys, because Evaluate reads it only from alphaKeys.
    g.alphaKeys = {{a.a, 0.0f}, {b.a, 1.0f}};
    return g;
}

namespace {
const TypeRegistrar registrar(kEffectsTypes, "Gradient", [](TypeRegistry& r) {
    r.Enum<GradientMode>("GradientMode", {{"Blend", 0}, {"Fixed", 1}});
    r.Record<GradientColorKey>("GradientColorKey").Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
    r.Record<GradientAlphaKey>("GradientAlphaKey").Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
    r.Record<Gradient>("Gradient")
        .Field("colorKeys", &Gradient::colorKeys)
        .Field("alphaKeys", &Gradient::alphaKeys)
        .Field("mode", &Gradient::mode);
});
}  // namespace

}  // namespace engine
