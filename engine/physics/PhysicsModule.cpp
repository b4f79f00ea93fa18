/*
 * Registers the physics types and ties one PhysicsWorld per engine to its frame phases: stepping
 * in Physics, smoothing in Animation.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterCoreTypes();
    RunTypeRegistrars(kPhysicsTypes);
}

void InstallPhysics(Engine& engine) {
    RegisterPhysicsTypes();
    // Without this return a second call would add the hooks again and step the world twice.
    if (engine.GetService<PhysicsWorld>()) return;
    PhysicsWorld& world = engine.AddService<PhysicsWorld>(engine);
    engine.AddHook(FramePhase::Physics, [&world] { world.Step(Time::fixedDeltaTime()); });
    // Before animators and LateUpdate, so cameras follow the smoothed pose.
    engine.AddHook(FramePhase::Animation, [&world] { world.ApplyInterpolation(); }, -1000);
}

}  // namespace engine
