/*
 * Makes the camera system known to the rest of the engine: one function installs the service that
 * runs it, the other describes its types to the registry under string names. Registration goes
 * from prerequisites to dependants: core and timeline types, then enums, records and components,
 * and last the timeline track that binds to a brain. The names are separate strings beside the
 * member pointers, so renaming a C++ member leaves its registered name as it was.
 */
#include "engine/camera/CameraModule.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraPath.h"
#include "engine/camera/CameraService.h"
#include "engine/camera/CameraTrackMixer.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/OrbitCamera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Reflection.h"
#include "engine/timeline/TimelineModule.h"

namespace engine {

// Of() creates the service when the engine has none, and the service's constructor adds the frame
// hooks, so the returned reference is not needed here.
void InstallCamera(Engine& engine) { CameraService::Of(engine); }

void RegisterCameraTypes() {
    auto& r = TypeRegistry::Get();
    // The brain's entry stands for the whole set: once it is found, a repeated call returns before
    // registering anything again.
    if (r.Find("CameraBrain")) return;
    RegisterCoreTypes();
    RegisterTimelineTypes();
    RegisterCameraComponent();

    r.Enum<CameraBlendStyle>("CameraBlendStyle", {{"Cut", 0}, {"EaseInOut", 1}, {"EaseIn", 2}, {"EaseOut", 3},
                                                  {"HardIn", 4}, {"HardOut", 5}, {"Linear", 6}, {"Custom", 7}});
    // BrainUpdateMethod gives no explicit values, so its enumerators count from 0 in declaration
    // order. Inserting one in the middle of the enum shifts those after it, and the numbers here
    // have to be changed to match.
    r.Enum<BrainUpdateMethod>("BrainUpdateMethod",
                              {{"FixedUpdate", 0}, {"LateUpdate", 1}, {"SmartUpdate", 2}, {"ManualUpdate", 3}});
    r.Enum<CameraBindingMode>("CameraBindingMode",
                              {{"WorldSpace", 0}, {"LockToTargetWithWorldUp", 1}, {"LockToTarget", 2}});

    r.Component<CameraPath>("CameraPath").Field("waypoints", &CameraPath::waypoints).Field("looped", &CameraPath::looped);
    r.Component<CameraPathCart>("CameraPathCart")
        .Field("m_Path", &CameraPathCart::m_Path)
        .Field("m_Speed", &CameraPathCart::m_Speed)
        .Field("m_Position", &CameraPathCart::m_Position)
        .Field("m_FaceAlongPath", &CameraPathCart::m_FaceAlongPath)
        .Method("SetCartPosition", &CameraPathCart::SetCartPosition);

    // Records are plain values held inside components: this one is the type of
    // CameraBrain::defaultBlend, while OrbitRig is the element type of OrbitCamera::orbits.
    r.Record<CameraBlendDefinition>("CameraBlendDefinition")
        .Field("style", &CameraBlendDefinition::style)
        .Field("time", &CameraBlendDefinition::time)
        .Field("customCurve", &CameraBlendDefinition::customCurve);
    r.Record<CameraAxis>("CameraAxis")
        .Field("value", &CameraAxis::value)
        .Field("inputAxisName", &CameraAxis::inputAxisName)
        .Field("inputAxisValue", &CameraAxis::inputAxisValue)
        .Field("invertInput", &CameraAxis::invertInput)
        .Field("maxSpeed", &CameraAxis::maxSpeed)
        .Field("accelTime", &CameraAxis::accelTime)
        .Field("decelTime", &CameraAxis::decelTime)
        .Field("minValue", &CameraAxis::minValue)
        .Field("maxValue", &CameraAxis::maxValue)
        .Field("wrap", &CameraAxis::wrap);
    r.Record<OrbitRig>("OrbitRig").Field("height", &OrbitRig::height).Field("radius", &OrbitRig::radius);

    // Settings only: the running blend, the overrides and the last poses are private to the brain
    // and are not registered.
    r.Component<CameraBrain>("CameraBrain")
        .Field("defaultBlend", &CameraBrain::defaultBlend)
        .Field("updateMethod", &CameraBrain::updateMethod)
        .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale)
        .Field("listenImpulses", &CameraBrain::listenImpulses)
        .Field("impulseGain", &CameraBrain::impulseGain)
        .Method("ManualUpdate", &CameraBrain::ManualUpdate)
        .Method("SetUpdateMethod", &CameraBrain::SetUpdateMethod);

    // Registered ahead of VirtualCamera and OrbitCamera, which both name it as their Base and list
    // just the fields they add.
    r.Component<VirtualCameraBase>("VirtualCameraBase")
        .Field("priority", &VirtualCameraBase::priority)
        .Field("follow", &VirtualCameraBase::follow)
        .Field("lookAt", &VirtualCameraBase::lookAt)
        .Field("fieldOfView", &VirtualCameraBase::fieldOfView)
        .Method("SetPriority", &VirtualCameraBase::SetPriority)
        .Method("SetFollow", &VirtualCameraBase::SetFollow)
        .Method("SetLookAt", &VirtualCameraBase::SetLookAt);
    r.Component<VirtualCamera>("VirtualCamera")
        .Base<VirtualCameraBase>()
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("bindingMode", &VirtualCamera::bindingMode)
        .Field("damping", &VirtualCamera::damping)
        .Field("lookAtOffset", &VirtualCamera::lookAtOffset);
    r.Component<OrbitCamera>("OrbitCamera")
        .Base<VirtualCameraBase>()
        .Field("headingAxis", &OrbitCamera::headingAxis)
        .Field("heightAxis", &OrbitCamera::heightAxis)
        .Field("orbits", &OrbitCamera::orbits)
        .Field("bindingMode", &OrbitCamera::bindingMode)
        .Field("lookAtOffset", &OrbitCamera::lookAtOffset);

    // GenerateImpulse is registered twice, once without arguments and once with a float force that
    // scales defaultVelocity. The variants taking a velocity or a position are left to C++
    // callers.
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

    // The track names its binding type by the string "CameraBrain", which has to stay equal to the
    // name registered above.
    RegisterCameraTrack();
}

}  // namespace engine
