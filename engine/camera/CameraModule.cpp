/*
 * Registers the camera types after the core and timeline types, adds the camera track when
 * RunTypeRegistrars returns more than zero, and installs the camera service by asking the engine
 * for it.
 */
#include "engine/camera/CameraModule.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraService.h"
#include "engine/camera/CameraTrackMixer.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/timeline/TimelineModule.h"

namespace engine {

void InstallCamera(Engine& engine) { CameraService::Of(engine); }

void RegisterCameraTypes() {
    RegisterCoreTypes();
    RegisterTimelineTypes();
    RegisterCameraComponent();
    if (RunTypeRegistrars(kCameraTypes) > 0) RegisterCameraTrack();
}

}  // namespace engine
