#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Emits camera shakes that every brain listening for impulses feels, fading with distance.
class ImpulseSource : public Component {
public:
    Vec3 defaultVelocity{0, -1, 0};  // shake direction and strength of GenerateImpulse()
    float amplitudeGain = 1.0f;      // multiplies every impulse's strength
    float frequencyGain = 1.0f;      // multiplies the signal's frequencies
    float attackTime = 0.0f;         // seconds to full strength
    float sustainTime = 0.2f;        // seconds at full strength
    float decayTime = 0.7f;          // seconds down to nothing
    float impactRadius = 100.0f;     // metres of full strength around this object
    float dissipationDistance = 100.0f;  // metres beyond that over which it fades out

    void GenerateImpulse();                       // defaultVelocity
    void GenerateImpulseWithForce(float force);   // defaultVelocity x force
    void GenerateImpulseWithVelocity(const Vec3& velocity);
    void GenerateImpulseAt(const Vec3& position, const Vec3& velocity);
};

}  // namespace engine
