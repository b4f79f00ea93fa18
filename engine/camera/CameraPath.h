#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A polyline of waypoints in this object's local space; positions along it are in metres.
class CameraPath : public Component {
public:
    std::vector<Vec3> waypoints;  // local to this object
    bool looped = false;          // the last waypoint joins the first

    float PathLength() const;                    // metres, in world space
    Vec3 EvaluatePosition(float distance) const;  // world point at that distance (clamped, or wrapped when looped)
    Vec3 EvaluateTangent(float distance) const;   // unit direction of travel there
    float ClampDistance(float distance) const;
};

// Moves its object along a path at a speed (metres per second of scaled time), reporting how far
// along it is. The fall watch reads m_Position against the path's length.
class CameraPathCart : public Component {
public:
    Ref<CameraPath> m_Path;
    float m_Speed = 0;        // metres per second
    float m_Position = 0;     // metres along the path
    bool m_FaceAlongPath = true;

    void Update() override;
    void SetCartPosition(float distance);
};

}  // namespace engine
