/*
 * Tracks the enabled cameras and converts points between world space, the viewport and screen
 * pixels. The matrices are rebuilt on each call from the camera's fields, its transform and the
 * current screen size, so a change to one of these shows at once. WorldToScreenPoint and
 * ScreenToWorldPoint share one meaning of z, the distance along the view axis, and must change
 * together.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {
// Holds raw pointers in the order the cameras were enabled, which decides the fallback in main().
// OnDisable has to remove a camera before it goes away.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

void Camera::OnEnable() { Enabled().push_back(this); }
void Camera::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Enabled()) {
        if (!c->alive()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// Both sizes are cast first because an integer division would turn 1920 / 1080 into 1.
float Camera::aspect() const { return float(Screen::width()) / float(Screen::height()); }

Mat4 Camera::projectionMatrix() const {
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::viewMatrix() const {
    // Our cameras look along +Z; OpenGL's look along -Z: flip Z after the inverse pose.
    Vec3 p = transform()->position();
    Quat q = transform()->rotation();
    // Read from right to left: the move to the camera's origin must come before the inverse
    // rotation. For an unrotated camera at the origin, a point at z = 5 ends up at z = -5 after
    // the flip.
    Mat4 inv = glm::mat4_cast(glm::inverse(q)) * glm::translate(Mat4(1.0f), -p);
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * inv;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1.0f);
    // The depth is taken from camera space because the projected depth is not linear in distance.
    // It is negative for points behind the camera.
    Vec3 local = glm::inverse(transform()->rotation()) * (world - transform()->position());
    // A point in the camera's own plane has w near 0 and no finite projection, so x and y become 0
    // instead of being divided by it.
    if (std::abs(clip.w) < 1e-8f) return {0, 0, local.z};
    Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * float(Screen::width()), (ndc.y * 0.5f + 0.5f) * float(Screen::height()), local.z};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 s = WorldToScreenPoint(world);
    return {s.x / float(Screen::width()), s.y / float(Screen::height()), s.z};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    // Maps pixels to -1..1: on a 1920-pixel screen, x = 960 gives 0 and x = 1440 gives 0.5.
    float nx = screen.x / float(Screen::width()) * 2.0f - 1.0f;
    float ny = screen.y / float(Screen::height()) * 2.0f - 1.0f;
    // Half the view's height at distance 1, about 0.577 for a 60 degree field of view. The width
    // follows from the aspect ratio.
    float t = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    Vec3 local(nx * t * aspect(), ny * t, 1.0f);
    Ray r;
    r.origin = transform()->position();
    r.direction = glm::normalize(transform()->rotation() * local);
    return r;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    Ray r = ScreenPointToRay(Vec2(screen));
    // screen.z is the distance along the view axis, as in WorldToScreenPoint
    Vec3 fwd = transform()->forward();
    // Dividing by the cosine turns depth along the axis into length along the slanted ray: with a
    // cosine of 0.5, a depth of 10 needs 20 units of ray.
    float cosA = glm::dot(r.direction, fwd);
    return r.origin + r.direction * (cosA > 1e-6f ? screen.z / cosA : screen.z);
}

void RegisterCameraComponent() { RunTypeRegistrars(kCameraComponentTypes); }

namespace {
const TypeRegistrar registrar(kCameraComponentTypes, "Camera", [](TypeRegistry& r) {
    r.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
});
}  // namespace

}  // namespace engine
