/*
 * Builds a small playable scene for tests that need the real hero, and steps it by hand at a fixed
 * frame time. SetUp resets the static managers and installs the engine's modules; a test then
 * calls Load or LoadYaml, which read the scene and go through Bind to fetch the pointers the tests
 * use. Until one of them has run, those pointers are null. After that, time passes only through
 * Frames, Seconds and Settle, so a test can set input, run a known number of frames and read the
 * result.
 */
#pragma once
// A gameplay slice for the hero's tests: physics, animation, input and cameras installed, the
// shipped hero prefab on a ground plane, the game manager, and a camera manager with two orbit
// cameras around the hero's pivot. Extra scene objects come in as YAML.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraModule.h"
#include "engine/camera/OrbitCamera.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/player/CharacterController.h"
#include "game/player/ControllerInputManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

namespace herotest {

using namespace engine;
using namespace game;

inline constexpr float kFrame = 1.0f / 60;

// The managers, the camera rig and the ground; `hero` is placed at the origin unless left out.
inline std::string SliceYaml(const std::string& extra, bool withHero = true, const std::string& orbitList =
                                                                               "[CamRig/Low:OrbitCamera, CamRig/Player:OrbitCamera]") {
    // The ground box is 1 m thick and centred at -0.5, so its top lies at y = 0, level with the
    // hero's origin. The managers refer to the hero by path although its entry comes later in the
    // text.
    std::string y = R"(objects:
  - name: Managers
    components:
      - type: GameManager
        Player: Hero:Animator
      - type: CameraManager
        CameraBrain: MainCamera:CameraBrain
        MainCamera: )" + orbitList + R"(
        FollowTarget: Hero/CameraPivot
        DefaultCameraShaker: Managers:ImpulseSource
      - type: ImpulseSource
  - name: MainCamera
    tag: MainCamera
    position: [0, 2, -4]
    components:
      - type: Camera
      - type: CameraBrain
        updateMethod: FixedUpdate
  - name: CamRig
    children:
      - name: Low
        components:
          - type: OrbitCamera
            follow: Hero/CameraPivot
            fieldOfView: 40
      - name: Player
        components:
          - type: OrbitCamera
            follow: Hero/CameraPivot
            fieldOfView: 40
  - name: Ground
    position: [0, -0.5, 0]
    components:
      - type: BoxCollider
        size: [200, 1, 200]
)";
    // Extra text is appended to the same object list, so it has to begin at the two-space indent
    // used here.
    if (withHero) y += "  - name: Hero\n    prefab: hero\n";
    return y + extra;
}

class HeroTest : public ::testing::Test {
protected:
    // Runs before any scene exists. The static instances would otherwise carry over from the
    // previous test, the types must be known before scene text names them, and the content root
    // must be set before the hero prefab is loaded.
    void SetUp() override {
        RegisterGameTypes();
        GameManager::ResetInstance();
        CameraManager::ResetInstance();
        UIManager::ResetInstance();
        Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");
        InstallPhysics(engine);
        InstallAnimation(engine);
        InstallInput(engine);
        InstallCamera(engine);
    }

    void Load(const std::string& extra = "", bool withHero = true) {
        Content::LoadSceneFromString(engine, SliceYaml(extra, withHero), "HeroSlice", "hero_slice.yaml");
        Bind();
    }
    void LoadYaml(const std::string& yaml) {
        Content::LoadSceneFromString(engine, yaml, "HeroSlice", "hero_slice.yaml");
        Bind();
    }
    // Copes with scenes that have no hero or no camera manager: the hero's pointers then keep
    // their old values, and cm is whatever the static instance holds.
    void Bind() {
        if (GameObject* h = engine.Find("Hero")) {
            hero = h;
            cc = h->GetComponent<CharacterController>();
            input = h->GetComponent<ControllerInputManager>();
            rb = h->GetComponent<Rigidbody>();
            anim = h->GetComponent<Animator>();
        }
        cm = CameraManager::Instance();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Rounds to the nearest frame, since a plain cast could lose one when the division falls just
    // under a whole number; 0.5 s gives 30 frames.
    void Seconds(float s) { Frames(int(std::lround(s / kFrame))); }
    // Lets the hero settle on the ground first.
    void Settle() { Seconds(0.5f); }
    Vec3 Pos() const { return hero->transform()->position(); }
    // Entry 1 is the player's camera, so this needs a scene that lists at least two.
    OrbitCamera* PlayerCam() const { return cm->MainCamera[1].get(); }

    Engine engine;
    // These point into the loaded scene and are not owned here.
    GameObject* hero = nullptr;
    CharacterController* cc = nullptr;
    ControllerInputManager* input = nullptr;
    Rigidbody* rb = nullptr;
    Animator* anim = nullptr;
    CameraManager* cm = nullptr;
};

}  // namespace herotest
