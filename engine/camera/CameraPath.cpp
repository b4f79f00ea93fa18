/*
 * Measures and samples a polyline in world space, and drives a cart along it. Both evaluators
 * clamp or wrap the distance first, then walk the segments, subtracting lengths until the
 * remainder falls inside one. The cart's Update adds speed times delta time to its stored distance
 * and leaves placing and turning to SetCartPosition.
 */
#include "engine/camera/CameraPath.h"

#include <cmath>

#include "engine/camera/CameraModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

namespace {
// World-space segment list of a path (closing segment included when looped).
std::vector<Vec3> WorldPoints(const CameraPath& p) {
    std::vector<Vec3> pts;
    pts.reserve(p.waypoints.size() + 1);
    for (const Vec3& w : p.waypoints) pts.push_back(p.transform()->TransformPoint(w));
    // Repeating the first point turns the closing edge into an ordinary segment; a lone point
    // could only join itself.
    if (p.looped && pts.size() > 1) pts.push_back(pts.front());
    return pts;
}
}  // namespace

float CameraPath::PathLength() const {
    auto pts = WorldPoints(*this);
    float len = 0;
    for (size_t i = 1; i < pts.size(); ++i) len += glm::length(pts[i] - pts[i - 1]);
    return len;
}

float CameraPath::ClampDistance(float d) const {
    float len = PathLength();
    // An empty, single-point or zero-length path has no distance to wrap or clamp.
    if (len <= 0) return 0;
    if (looped) return math::Repeat(d, len);
    return d < 0 ? 0 : (d > len ? len : d);
}

Vec3 CameraPath::EvaluatePosition(float distance) const {
    auto pts = WorldPoints(*this);
    if (pts.empty()) return transform()->position();
    float d = ClampDistance(distance);
    for (size_t i = 1; i < pts.size(); ++i) {
        float seg = glm::length(pts[i] - pts[i - 1]);
        // With segments of 3 and 4 metres, distance 5 leaves 2 in the second, so the point lies
        // 2/4 along it. The last segment takes up a rounding excess, capped by min, and a
        // zero-length one returns its end instead of dividing by zero.
        if (d <= seg || i + 1 == pts.size()) return seg > 0 ? pts[i - 1] + (pts[i] - pts[i - 1]) * (std::min(d, seg) / seg) : pts[i];
        d -= seg;
    }
    return pts.back();
}

Vec3 CameraPath::EvaluateTangent(float distance) const {
    auto pts = WorldPoints(*this);
    if (pts.size() < 2) return transform()->forward();
    float d = ClampDistance(distance);
    for (size_t i = 1; i < pts.size(); ++i) {
        float seg = glm::length(pts[i] - pts[i - 1]);
        // A zero-length segment has no direction to return; exactly at a corner the incoming
        // segment wins.
        if ((d <= seg || i + 1 == pts.size()) && seg > 0) return (pts[i] - pts[i - 1]) / seg;
        d -= seg;
    }
    return transform()->forward();
}

void CameraPathCart::SetCartPosition(float distance) {
    CameraPath* path = m_Path.get();
    if (!path) return;
    // Storing the clamped value holds the cart at the end of an open path.
    m_Position = path->ClampDistance(distance);
    transform()->setPosition(path->EvaluatePosition(m_Position));
    if (m_FaceAlongPath) transform()->setRotation(math::LookRotation(path->EvaluateTangent(m_Position)));
}

void CameraPathCart::Update() {
    if (!m_Path) return;
    SetCartPosition(m_Position + m_Speed * Time::deltaTime());
}

namespace {
const TypeRegistrar registrar(kCameraTypes, "CameraPath", [](TypeRegistry& r) {
    r.Component<CameraPath>("CameraPath").Field("waypoints", &CameraPath::waypoints).Field("looped", &CameraPath::looped);
    r.Component<CameraPathCart>("CameraPathCart")
        .Field("m_Path", &CameraPathCart::m_Path)
        .Field("m_Speed", &CameraPathCart::m_Speed)
        .Field("m_Position", &CameraPathCart::m_Position)
        .Field("m_FaceAlongPath", &CameraPathCart::m_FaceAlongPath)
        .Method("SetCartPosition", &CameraPathCart::SetCartPosition);
});
}  // namespace

}  // namespace engine
