#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float d) const { return origin + direction * d; }
};

// A view into the world: the renderer draws from the main camera (the first enabled camera
// tagged "MainCamera", else the first enabled one). Screen points are pixels, origin bottom-left.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;    // vertical, degrees
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000.0f; // metres
    Color backgroundColor{0.45f, 0.62f, 0.80f, 1.0f};
    int depth = 0;                // higher draws later

    static Camera* main();
    float aspect() const;
    Mat4 projectionMatrix() const;  // OpenGL clip space
    Mat4 viewMatrix() const;        // world to camera (camera looks along its +Z)
    Vec3 WorldToScreenPoint(const Vec3& world) const;   // z = distance along the view axis
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;  // screen z = distance from the camera
    Ray ScreenPointToRay(const Vec2& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;  // 0..1

    void OnEnable() override;
    void OnDisable() override;
};

// Registers Camera alone (what a renderer without the camera rigs needs). Idempotent.
void RegisterCameraComponent();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kCameraComponentTypes = "CameraComponent";

}  // namespace engine
