#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

class NavMeshService;

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance,
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance,
};

// Walks its object over the navmesh toward a destination, steering around walls and other
// agents. Moves in the frame's navigation step (after Update). Game code may move the object
// itself at any time (for instance every physics step to keep the agent on a body): the agent
// continues from where it was put, keeping its path; Warp teleports it and plans afresh.
class NavMeshAgent : public Component {
public:
    // Designer fields.
    float speed = 3.5f;           // top speed, m/s
    float acceleration = 8.0f;    // m/s^2, also used to brake
    float angularSpeed = 120.0f;  // turn rate when updateRotation is on, degrees/s
    float radius = 0.5f;          // metres, for avoidance between agents
    float height = 2.0f;          // metres
    float stoppingDistance = 0;   // brake once the path end is this close, metres
    int areaMask = NavArea::kAllAreas;  // areas it may walk (bit i = area i)
    bool updatePosition = true;   // the agent moves its transform
    bool updateRotation = true;   // the agent turns its transform toward its velocity (yaw)
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    bool isStopped = false;       // brake and hold position, keeping the path

    // Plans a path to target (moved onto the navmesh). False when the agent is not on the
    // navmesh or target is not near it. Setting the same destination again changes nothing.
    bool SetDestination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    void ResetPath();
    // Teleports onto the navmesh at position, without path smoothing; plans to the destination again.
    bool Warp(const Vec3& position);

    Vec3 velocity() const { return velocity_; }  // m/s, exactly zero once braked to a halt
    // Metres along the path to its end; 0 without a destination, infinity while unknown.
    float remainingDistance() const;
    bool pathPending() const { return pending_; }
    bool hasPath() const { return hasDestination_ && resolved_ && status_ != NavMeshPathStatus::PathInvalid; }
    NavMeshPathStatus pathStatus() const { return status_; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    // The simulated position (on the walkable surface); the transform follows it when updatePosition.
    Vec3 nextPosition() const { return position_; }
    void setNextPosition(const Vec3& p);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshService;
    NavMeshService* service_ = nullptr;
    int crowdIndex_ = -1;
    uint64_t targetRef_ = 0;       // navmesh polygon of the destination
    Vec3 targetOnMesh_{0.0f};      // destination as the path finder holds it
    Vec3 destination_{0.0f};       // destination on the walkable surface
    bool hasDestination_ = false;
    bool pending_ = false;
    bool resolved_ = false;        // a path to the current destination has been computed
    bool braking_ = false;         // within stopping distance of the path end
    bool retarget_ = false;        // the destination moved while its path was being searched
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    Vec3 velocity_{0.0f};
    Vec3 position_{0.0f};
    Vec3 lastWritten_{0.0f};       // transform position the agent itself last set
    Vec3 prePos_{0.0f};            // simulated position before this frame's step
    bool warnedOffMesh_ = false;
    // The last SetDestination that changed nothing: asked again for the same spot on the same
    // mesh and filter while the destination still stands, the nearest-polygon search is skipped.
    struct Asked {
        Vec3 target{0.0f}, onMesh{0.0f};
        uint64_t ref = 0, epoch = 0;  // epoch 0: nothing remembered
        int areaMask = 0;
    } asked_;
    struct Sent {
        float radius = -1, height = -1, acceleration = -1, speed = -1;
        int avoidance = -1, filter = -1;
    } sent_;                       // parameters last handed to the crowd
};

}  // namespace engine
