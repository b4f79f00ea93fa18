#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// One shake event: a signal along velocity, shaped by an attack/sustain/decay envelope and faded
// with distance from where it happened.
struct CameraImpulse {
    Vec3 origin{0.0f};           // world position of the event
    Vec3 velocity{0, -1, 0};     // direction and strength of the shake (metres at full envelope)
    double startTime = 0;        // scaled seconds
    float attackTime = 0.0f;     // seconds to full strength
    float sustainTime = 0.2f;    // seconds at full strength
    float decayTime = 0.7f;      // seconds down to nothing
    float frequency = 1.0f;      // multiplier of the signal's base frequencies
    float impactRadius = 100.0f;        // metres of full strength around origin
    float dissipationDistance = 100.0f; // metres beyond the radius over which it fades to nothing
    uint32_t seed = 0;           // phase of the signal, so two impulses do not shake in step

    float duration() const { return attackTime + sustainTime + decayTime; }
    bool Expired(double now) const { return now - startTime >= double(duration()); }
    float Envelope(float t) const;  // 0..1 at t seconds after the start
    // Displacement felt by a listener at `where` at scaled time `now`.
    Vec3 DisplacementAt(const Vec3& where, double now) const;
};

}  // namespace engine
