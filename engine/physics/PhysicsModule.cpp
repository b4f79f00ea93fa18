/*
 * Makes the physics types known to the type registry by name and attaches a physics world to an
 * engine. Installing registers the types first, then creates the world as an engine service and
 * adds two hooks: one steps the simulation in the physics phase, the other applies interpolated
 * poses in the animation phase. Both entry points detect earlier work and return early, so
 * repeated calls add nothing.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    auto& r = TypeRegistry::Get();
    // Rigidbody serves as the marker for the whole set because it is registered last. Keep it
    // last, or a lookup could succeed while other types are still absent.
    if (r.Find("Rigidbody")) return;
    RegisterCoreTypes();

    // Names and numbers are written out by hand and must stay in step with the enum's declaration,
    // whose order also decides which mode wins in PhysicsMaterial::Combine.
    r.Enum<PhysicsMaterialCombine>("PhysicsMaterialCombine",
                                   {{"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3}});
    r.Enum<RigidbodyInterpolation>("RigidbodyInterpolation", {{"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2}});
    // These are bit flags, and the combined names are sums of the single ones: 2 + 4 + 8 = 14 for
    // all positions, 16 + 32 + 64 = 112 for all rotations, and 14 + 112 = 126 for everything.
    r.Enum<RigidbodyConstraints>("RigidbodyConstraints", {{"None", 0},
                                                          {"FreezePositionX", 2},
                                                          {"FreezePositionY", 4},
                                                          {"FreezePositionZ", 8},
                                                          {"FreezeRotationX", 16},
                                                          {"FreezeRotationY", 32},
                                                          {"FreezeRotationZ", 64},
                                                          {"FreezePosition", 14},
                                                          {"FreezeRotation", 112},
                                                          {"FreezeAll", 126}});

    r.Asset<PhysicsMaterial>("PhysicsMaterial")
        .Field("dynamicFriction", &PhysicsMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicsMaterial::staticFriction)
        .Field("bounciness", &PhysicsMaterial::bounciness)
        .Field("frictionCombine", &PhysicsMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicsMaterial::bounceCombine);
    r.Record<LayerPair>("LayerPair").Field("layerA", &LayerPair::layerA).Field("layerB", &LayerPair::layerB);
    r.Asset<PhysicsSettings>("PhysicsSettings")
        .Field("gravity", &PhysicsSettings::gravity)
        .Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers)
        .Field("bounceThreshold", &PhysicsSettings::bounceThreshold)
        .Field("solverIterations", &PhysicsSettings::solverIterations)
        .Field("ignoreCollisions", &PhysicsSettings::ignoreCollisions);

    // The shared fields are registered once here; the concrete shapes below name Collider as their
    // base instead of repeating them.
    r.Component<Collider>("Collider").Field("isTrigger", &Collider::isTrigger).Field("material", &Collider::material);
    r.Component<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    r.Component<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    r.Component<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    // The fields are bound to the arrays themselves, so filling them this way does not go through
    // SetMesh or raise its version counter. MeshCollider::shape() therefore mixes the array sizes
    // into its version: 24 vertices and 36 indices move it from 0 to 24 * 31 + 36 = 780.
    r.Component<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("vertices", &MeshCollider::vertices)
        .Field("indices", &MeshCollider::indices);
    r.Component<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("interpolation", &Rigidbody::interpolation)
        .Field("constraints", &Rigidbody::constraints)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("Sleep", &Rigidbody::Sleep);
}

void InstallPhysics(Engine& engine) {
    RegisterPhysicsTypes();
    // The service doubles as the "already installed" flag. Without this check a second call would
    // add the hooks again, and the simulation would be stepped twice per physics phase.
    if (engine.GetService<PhysicsWorld>()) return;
    PhysicsWorld& world = engine.AddService<PhysicsWorld>(engine);
    // The hooks hold a plain reference, so the world must stay at the same address for as long as
    // they can run. The step length is read on each call, so a changed fixedDeltaTime counts from
    // the next step.
    engine.AddHook(FramePhase::Physics, [&world] { world.Step(Time::fixedDeltaTime()); });
    // Before animators and LateUpdate, so cameras follow the smoothed pose.
    engine.AddHook(FramePhase::Animation, [&world] { world.ApplyInterpolation(); }, -1000);
}

}  // namespace engine
