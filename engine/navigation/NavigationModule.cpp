/*
 * Makes the navigation types known to the reflection registry and plugs navigation into an engine.
 * The registry is shared by the whole process, while services and hooks belong to one engine, so
 * the two steps carry separate guards against repeated calls. Installing registers the types
 * first, then adds the services, then the hooks that drive the navmesh service each frame.
 * Registration itself creates no agents or settings; it only ties names to members.
 */
#include "engine/navigation/NavigationModule.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBakeSettings.h"
#include "engine/navigation/NavMeshModifier.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavMeshSettings.h"
#include "engine/navigation/VehicleAIDriver.h"
#include "engine/navigation/VehicleBrakeZone.h"
#include "engine/navigation/VehicleBrakeZones.h"

namespace engine {
namespace {
// Fields NavMeshSettings inherits from the plain settings struct.
template <class M>
M NavMeshSettings::*Own(M NavMeshBuildSettings::*m) {
    // A pointer to an inherited member has the base class in its type, even when it is written as
    // &NavMeshSettings::cellSize. The cast turns it into a member pointer of NavMeshSettings, and
    // the compiler accounts for where that base sits behind Asset in the object.
    return static_cast<M NavMeshSettings::*>(m);
}
}  // namespace

void RegisterNavigationTypes() {
    auto& r = TypeRegistry::Get();
    // One name stands for the whole set: once NavMeshAgent is found, none of the registrations
    // below run again. Registering NavMeshAgent somewhere else first would therefore leave the
    // other types here unregistered.
    if (r.Find("NavMeshAgent")) return;
    RegisterCoreTypes();

    // The numbers are written out by hand rather than taken from the enumerators, so a renumbered
    // or added enumerator needs the same change here.
    r.Enum<NavMeshPathStatus>("NavMeshPathStatus",
                              {{"PathComplete", 0}, {"PathPartial", 1}, {"PathInvalid", 2}});
    r.Enum<ObstacleAvoidanceType>("ObstacleAvoidanceType", {{"NoObstacleAvoidance", 0},
                                                            {"LowQualityObstacleAvoidance", 1},
                                                            {"MedQualityObstacleAvoidance", 2},
                                                            {"GoodQualityObstacleAvoidance", 3},
                                                            {"HighQualityObstacleAvoidance", 4}});
    r.Enum<VehicleAIMode>("VehicleAIMode", {{"FollowWaypoints", 0}, {"Chase", 1}});

    // Each setting is listed singly, so a field added to NavMeshBuildSettings stays unregistered
    // until it gets its own line here, wrapped in Own like the rest.
    r.Asset<NavMeshSettings>("NavMeshSettings")
        .Field("agentRadius", Own(&NavMeshBuildSettings::agentRadius))
        .Field("agentHeight", Own(&NavMeshBuildSettings::agentHeight))
        .Field("maxClimb", Own(&NavMeshBuildSettings::maxClimb))
        .Field("maxSlope", Own(&NavMeshBuildSettings::maxSlope))
        .Field("cellSize", Own(&NavMeshBuildSettings::cellSize))
        .Field("cellHeight", Own(&NavMeshBuildSettings::cellHeight))
        .Field("tileSize", Own(&NavMeshBuildSettings::tileSize))
        .Field("minRegionArea", Own(&NavMeshBuildSettings::minRegionArea))
        .Field("detailSampleDistance", Own(&NavMeshBuildSettings::detailSampleDistance))
        .Field("detailSampleMaxError", Own(&NavMeshBuildSettings::detailSampleMaxError))
        .Field("threads", Own(&NavMeshBuildSettings::threads));

    r.Component<NavMeshBakeSettings>("NavMeshBakeSettings")
        .Field("settings", &NavMeshBakeSettings::settings)
        .Field("layerMask", &NavMeshBakeSettings::layerMask)
        .Field("bakeOnLoad", &NavMeshBakeSettings::bakeOnLoad);

    r.Component<NavMeshModifier>("NavMeshModifier")
        .Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild)
        .Field("area", &NavMeshModifier::area);

    // ResetPath is a member function and is bound directly. Stopping is a plain bool on the agent,
    // so SetStopped wraps the assignment in a lambda to give it a callable form as well.
    r.Component<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Method("ResetPath", &NavMeshAgent::ResetPath)
        .Call("SetStopped", std::function<void(NavMeshAgent&, bool)>([](NavMeshAgent& a, bool v) { a.isStopped = v; }));

    r.Component<VehicleBrakeZone>("VehicleBrakeZone")
        .Field("center", &VehicleBrakeZone::center)
        .Field("size", &VehicleBrakeZone::size)
        .Field("speedLimit", &VehicleBrakeZone::speedLimit);

    // The strings are separate from the C++ identifiers: renaming a member does not rename its
    // registered field, and changing a string changes the name under which it is looked up.
    r.Component<VehicleAIDriver>("VehicleAIDriver")
        .Field("mode", &VehicleAIDriver::mode)
        .Field("chaseTarget", &VehicleAIDriver::chaseTarget)
        .Field("waypoints", &VehicleAIDriver::waypoints)
        .Field("loop", &VehicleAIDriver::loop)
        .Field("maxSpeed", &VehicleAIDriver::maxSpeed)
        .Field("acceleration", &VehicleAIDriver::acceleration)
        .Field("braking", &VehicleAIDriver::braking)
        .Field("turnRate", &VehicleAIDriver::turnRate)
        .Field("waypointRadius", &VehicleAIDriver::waypointRadius)
        .Field("chaseStopDistance", &VehicleAIDriver::chaseStopDistance)
        .Field("useNavMesh", &VehicleAIDriver::useNavMesh)
        .Field("areaMask", &VehicleAIDriver::areaMask)
        .Field("currentWaypoint", &VehicleAIDriver::currentWaypoint)
        .Method("SetMode", &VehicleAIDriver::SetMode)
        .Method("SetChaseTarget", &VehicleAIDriver::SetChaseTarget);
}

NavMeshService& InstallNavigation(Engine& engine) {
    RegisterNavigationTypes();
    // Returning here also keeps the hooks from being added twice; with two Animation hooks,
    // UpdateAgents would run twice a frame and move the agents by two steps of dt.
    if (auto* existing = engine.GetService<NavMeshService>()) return *existing;
    NavMeshService& nav = engine.AddService<NavMeshService>(engine);
    engine.AddService<VehicleBrakeZones>();
    // The capture refers to the service object itself, not to the local name nav, so it stays
    // valid after this function returns for as long as the engine keeps the service.
    engine.AddHook(FramePhase::SceneLoad, [&nav] { nav.CheckScenes(); }, 100);
    // The delta time is read inside the lambda, on every run, so each step uses the current
    // frame's value rather than the one at install time.
    engine.AddHook(FramePhase::Animation, [&nav] { nav.UpdateAgents(Time::deltaTime()); }, -100);
    return nav;
}

}  // namespace engine
