#pragma once
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

struct RotationKey {
    float time = 0;           // seconds from the clip start
    Quat value{1, 0, 0, 0};   // local rotation (Euler degrees in content)
};

struct PositionKey {
    float time = 0;    // seconds from the clip start
    Vec3 value{0.0f};  // local position, metres
};

// The keys of one bone. Keys are in ascending time; between keys rotations slerp and positions lerp,
// outside them the first or last key holds.
struct BoneCurve {
    std::string bone;  // path below the Animator's object ("Hips/Spine"); "" = the Animator's own object
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;
};

// A named call at a clip time, sent to the components of the animated object by method name.
// The method's own argument type picks which parameter it receives.
struct AnimationEvent {
    float time = 0;  // seconds from the clip start
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

// Keyframed local rotations and positions of bones, with named events.
class AnimationClip : public Asset {
public:
    float length = 0;  // seconds; 0 = the time of the last key or event
    std::vector<BoneCurve> curves;
    std::vector<AnimationEvent> events;

    static constexpr float kMinLength = 1.0f / 60.0f;  // a one-key pose still lasts a frame

    float duration() const;  // the effective length, at least kMinLength
    std::string Validate() override;  // keys and events in order, within the clip, bones named once

    static Quat Sample(const std::vector<RotationKey>& keys, float time);
    static Vec3 Sample(const std::vector<PositionKey>& keys, float time);
};

}  // namespace engine
