/*
 * Computes the displacement a listener feels as the impulse's velocity times a signal, an envelope
 * in time and a gain for distance. Nothing is kept between calls, so the same place and time give
 * the same shake.
 */
#include "engine/camera/CameraImpulse.h"

#include <cmath>

namespace engine {
namespace {
float Smooth(float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}
}  // namespace

float CameraImpulse::Envelope(float t) const {
    if (t < 0 || t >= duration()) return 0.0f;
    if (t < attackTime) return Smooth(t / attackTime);
    t -= attackTime;
    if (t < sustainTime) return 1.0f;
    t -= sustainTime;
    // Smoothstep downwards: with a decay of 0.7 s, 0.35 s into it gives 0.5.
    return decayTime > 0 ? 1.0f - Smooth(t / decayTime) : 0.0f;
}

Vec3 CameraImpulse::DisplacementAt(const Vec3& where, double now) const {
    const float t = float(now - startTime);
    const float env = Envelope(t);
    if (env <= 0) return Vec3(0.0f);
    float distanceGain = 1.0f;
    const float d = glm::length(where - origin);
    // With the default radius and dissipation of 100 m each, a listener 150 m away gets a gain of
    // 0.5.
    if (d > impactRadius)
        distanceGain = dissipationDistance > 0 ? 1.0f - Smooth((d - impactRadius) / dissipationDistance) : 0.0f;
    if (distanceGain <= 0) return Vec3(0.0f);
    // Two incommensurate sines (about 11 and 17 Hz) read as a rough shake rather than a wobble.
    const float phase = float(seed % 1000u) * 0.006283f;
    const float w = 2.0f * 3.14159265f * frequency;
    const float s = 0.6f * std::sin(w * 11.0f * t + phase) + 0.4f * std::sin(w * 17.3f * t + 2.1f * phase + 1.0f);
    return velocity * (s * env * distanceGain);
}

}  // namespace engine
