#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

enum class VehicleAIMode { FollowWaypoints = 0, Chase = 1 };

// Drives its vehicle on the ground: around a loop of waypoints, or after a chase target until
// it is chaseStopDistance away. Routes over the navmesh when there is one (straight lines
// otherwise), slows for sharp turns and inside VehicleBrakeZones. Moves its transform every
// physics step; a vehicle with a rigid body should make it kinematic. Disabling the component
// stops the vehicle where it is.
class VehicleAIDriver : public Component {
public:
    VehicleAIMode mode = VehicleAIMode::FollowWaypoints;
    Ref<GameObject> chaseTarget;
    std::vector<Ref<Transform>> waypoints;  // driven in list order
    bool loop = true;               // after the last waypoint drive to the first; else stop at the last
    float maxSpeed = 15.0f;         // m/s
    float acceleration = 6.0f;      // m/s^2
    float braking = 12.0f;          // m/s^2
    float turnRate = 90.0f;         // degrees/s of heading change, reached from 2 m/s up
    float waypointRadius = 3.0f;    // metres: a waypoint this close counts as passed
    float chaseStopDistance = 4.0f; // metres from the chase target where the vehicle halts
    bool useNavMesh = true;         // route over the navmesh when one is baked
    int areaMask = NavArea::kAllAreas;

    int currentWaypoint = 0;        // index of the waypoint being driven to

    float speed() const { return speed_; }  // m/s along the vehicle's forward axis
    bool inBrakeZone() const { return inBrakeZone_; }
    void SetMode(int m);            // 0 follow waypoints, 1 chase
    void SetChaseTarget(GameObject* target);

    void FixedUpdate() override;
    void OnDisable() override;

private:
    bool Goal(const Vec3& pos, Vec3& goal, float& stopDistance);
    Vec3 SteerPoint(const Vec3& pos, const Vec3& goal, float& pathLength, float& cornerCap);

    float speed_ = 0;
    bool inBrakeZone_ = false;
    bool finished_ = false;         // reached the last waypoint of an open route
    NavMeshPath route_;
    Vec3 routeGoal_{0.0f};
    float routeAge_ = 0;
};

}  // namespace engine
