/*
 * Measures, checks and samples keyframed clips. Sampling keeps no state between calls: a key list
 * and a time go in, Segment finds the two keys around that time, and the result is a blend of
 * them. Both that search and the duration taken from the last key rely on ascending key times,
 * which Validate checks through CheckKeys, so keys built in code need the same order before they
 * are sampled.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <set>

#include "engine/animation/AnimationModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

// A positive length wins even over later keys. With length 0 the last key of each list is enough
// because keys ascend, but the events are all scanned since nothing checks their order. Rotations
// ending at 1.2 and an event at 1.5 give 1.5; a lone key at 0 gives kMinLength.
float AnimationClip::duration() const {
    float len = length;
    if (len <= 0) {
        for (auto& c : curves) {
            if (!c.rotations.empty()) len = std::max(len, c.rotations.back().time);
            if (!c.positions.empty()) len = std::max(len, c.positions.back().time);
        }
        for (auto& e : events) len = std::max(len, e.time);
    }
    return std::max(len, kMinLength);
}

namespace {
// Returns the first problem as text, empty when there is none; key numbers in the text count from
// 1. Equal times pass and make a jump: with keys at 0, 1, 1, 2 the value switches from the second
// key to the third at time 1.
template <class K>
std::string CheckKeys(const std::vector<K>& keys, const std::string& bone, const char* what) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time < 0)
            return std::string(what) + " key " + std::to_string(i + 1) + " of bone '" + bone + "' has a negative time";
        if (i > 0 && keys[i].time < keys[i - 1].time)
            return std::string(what) + " key " + std::to_string(i + 1) + " of bone '" + bone + "' is earlier than the key before it";
    }
    return {};
}

// Index of the first key later than time (1..n-1) for a key list of at least two keys.
template <class K>
size_t Segment(const std::vector<K>& keys, float time) {
    // Both Sample functions first return for times up to the first key or from the last key on.
    // Without that the index could be 0 or n, and reading keys[i - 1] or keys[i] would leave the
    // list.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    return size_t(it - keys.begin());
}
}  // namespace

std::string AnimationClip::Validate() {
    if (length < 0) return "length is negative";
    std::set<std::string> bones;
    for (auto& c : curves) {
        if (!bones.insert(c.bone).second) return "bone '" + c.bone + "' has two curves";
        if (auto e = CheckKeys(c.rotations, c.bone, "rotation"); !e.empty()) return e;
        if (auto e = CheckKeys(c.positions, c.bone, "position"); !e.empty()) return e;
    }
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].functionName.empty()) return "event " + std::to_string(i + 1) + " has no functionName";
        if (events[i].time < 0) return "event '" + events[i].functionName + "' has a negative time";
        // With length 0 there is no upper limit to check, because duration() stretches to the
        // latest event.
        if (length > 0 && events[i].time > length)
            return "event '" + events[i].functionName + "' at " + std::to_string(events[i].time) +
                   " s is after the clip's length";
    }
    return {};
}

Quat AnimationClip::Sample(const std::vector<RotationKey>& keys, float time) {
    if (keys.empty()) return Quat(1, 0, 0, 0);
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = Segment(keys, time);
    const auto& a = keys[i - 1];
    const auto& b = keys[i];
    float span = b.time - a.time;
    // Keys at 0, 1 and 3 sampled at 2 give i = 2, span 2 and t = 0.5, halfway between the last
    // two.
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    return glm::slerp(a.value, b.value, t);
}

Vec3 AnimationClip::Sample(const std::vector<PositionKey>& keys, float time) {
    if (keys.empty()) return Vec3(0.0f);
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = Segment(keys, time);
    const auto& a = keys[i - 1];
    const auto& b = keys[i];
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * t;
}

namespace {
const TypeRegistrar registrar(kAnimationTypes, "AnimationClip", [](TypeRegistry& r) {
    r.Record<RotationKey>("RotationKey").Field("time", &RotationKey::time).Field("value", &RotationKey::value);
    r.Record<PositionKey>("PositionKey").Field("time", &PositionKey::time).Field("value", &PositionKey::value);
    r.Record<BoneCurve>("BoneCurve")
        .Field("bone", &BoneCurve::bone)
        .Field("rotations", &BoneCurve::rotations)
        .Field("positions", &BoneCurve::positions);
    r.Record<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("stringParameter", &AnimationEvent::stringParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("intParameter", &AnimationEvent::intParameter);
    r.Asset<AnimationClip>("AnimationClip")
        .Field("length", &AnimationClip::length)
        .Field("curves", &AnimationClip::curves)
        .Field("events", &AnimationClip::events);
});
}  // namespace

}  // namespace engine
