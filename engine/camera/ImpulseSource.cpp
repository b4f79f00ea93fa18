/*
 * Turns a component's shake settings into a CameraImpulse and hands it to the current engine's
 * camera service. The shorter calls fill in a velocity or position and end in GenerateImpulseAt,
 * so gain, timing and seed are applied in one place.
 */
#include "engine/camera/ImpulseSource.h"

#include "engine/camera/CameraModule.h"
#include "engine/camera/CameraService.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

void ImpulseSource::GenerateImpulse() { GenerateImpulseWithVelocity(defaultVelocity); }
void ImpulseSource::GenerateImpulseWithForce(float force) { GenerateImpulseWithVelocity(defaultVelocity * force); }
void ImpulseSource::GenerateImpulseWithVelocity(const Vec3& velocity) {
    GenerateImpulseAt(transform()->position(), velocity);
}

void ImpulseSource::GenerateImpulseAt(const Vec3& position, const Vec3& velocity) {
    CameraImpulse i;
    i.origin = position;
    // With the default velocity (0, -1, 0), force 3 and gain 0.5 this stores (0, -1.5, 0).
    i.velocity = velocity * amplitudeGain;
    i.startTime = Time::timeAsDouble();
    // Negative durations count as zero, so no phase of the impulse has a negative length.
    i.attackTime = attackTime > 0 ? attackTime : 0;
    i.sustainTime = sustainTime > 0 ? sustainTime : 0;
    i.decayTime = decayTime > 0 ? decayTime : 0;
    i.frequency = frequencyGain;
    i.impactRadius = impactRadius;
    i.dissipationDistance = dissipationDistance;
    // The service's counter moves on with each request, so two impulses fired at the same moment
    // still get different seeds.
    i.seed = CameraService::Of(Engine::Current()).NextImpulseSeed();
    CameraService::Of(Engine::Current()).AddImpulse(i);
}

namespace {
const TypeRegistrar registrar(kCameraTypes, "ImpulseSource", [](TypeRegistry& r) {
    // The plain and the force version are both registered under the name GenerateImpulse.
    r.Component<ImpulseSource>("ImpulseSource")
        .Field("defaultVelocity", &ImpulseSource::defaultVelocity)
        .Field("amplitudeGain", &ImpulseSource::amplitudeGain)
        .Field("frequencyGain", &ImpulseSource::frequencyGain)
        .Field("attackTime", &ImpulseSource::attackTime)
        .Field("sustainTime", &ImpulseSource::sustainTime)
        .Field("decayTime", &ImpulseSource::decayTime)
        .Field("impactRadius", &ImpulseSource::impactRadius)
        .Field("dissipationDistance", &ImpulseSource::dissipationDistance)
        .Method("GenerateImpulse", &ImpulseSource::GenerateImpulse)
        .Method("GenerateImpulse", &ImpulseSource::GenerateImpulseWithForce);
});
}  // namespace

}  // namespace engine
