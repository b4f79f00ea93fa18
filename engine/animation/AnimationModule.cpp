/*
 * Registers the animation types and hooks the service's per-frame evaluation into an engine's
 * animation phase.
 */
#include "engine/animation/AnimationModule.h"

#include "engine/animation/AnimationService.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

namespace {
// Its presence among the engine's services marks the installation as done, so a second
// InstallAnimation adds no second hook that would advance the animators twice a frame.
struct AnimationInstalled : EngineService {
    int hook = 0;
};
}  // namespace

void RegisterAnimationTypes() {
    RegisterCoreTypes();
    RunTypeRegistrars(kAnimationTypes);
}

void InstallAnimation(Engine& engine) {
    RegisterAnimationTypes();
    if (engine.GetService<AnimationInstalled>()) return;
    AnimationService& service = engine.AddService<AnimationService>();
    engine.AddService<AnimationInstalled>().hook =
        engine.AddHook(FramePhase::Animation, [&service] { service.Evaluate(Time::deltaTime()); });
}

}  // namespace engine
