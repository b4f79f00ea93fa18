/*
 * Provides a ready scene with one real camera and its brain, plus helpers to add virtual cameras,
 * step time and compare positions. Tests change the scene, run Frames, then read the result
 * through shown.
 */
#pragma once
// Small scene builders shared by the camera tests.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraModule.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"

namespace camtest {
using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// The raw pointers refer to components created through the engine member, so they are usable no
// longer than the scene.
struct CameraScene {
    Engine engine;
    CameraBrain* brain = nullptr;
    Camera* camera = nullptr;

    CameraScene() {
        RegisterCameraTypes();
        InstallCamera(engine);
        GameObject* go = engine.CreateGameObject("Main Camera");
        camera = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
        brain->updateMethod = BrainUpdateMethod::LateUpdate;
        // With a cut, a changed live camera shows within one frame.
        brain->defaultBlend = {CameraBlendStyle::Cut, 0.0f, {}};
    }

    // A fixed camera at a position, looking along +Z.
    VirtualCamera* Fixed(const std::string& name, Vec3 at, int priority = 10, float fov = 60.0f) {
        GameObject* go = engine.CreateGameObject(name);
        go->transform()->setPosition(at);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        return v;
    }
    // Time advances n / 60 seconds, so 30 frames are half a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    Vec3 shown() const { return brain->transform()->position(); }
};

// The tolerance applies to each axis separately, not to the distance.
inline void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace camtest
