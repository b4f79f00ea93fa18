/*
 * Builds the characters and animation data for the animation tests in plain code, with no asset
 * files. The free functions assemble clips, states, parameters and transitions, and a one-layer
 * controller is put together from them and handed to a character. The fixture owns an engine with
 * the animation module installed, creates the bone hierarchy and its Animator inside it, and
 * advances time a fixed step per frame. A test builds its controller, makes a character, sets
 * parameters or requests a state, runs frames, and then reads bone rotations or state info.
 */
#pragma once
// A small humanoid built in code, and controller/clip builders, for the animation tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace animtest {

using namespace engine;

inline constexpr float kFrame = 1.0f / 60;

// Rotation of angle degrees about X, the axis most test clips swing bones around.
inline Quat RotX(float degrees) { return math::AngleAxis(degrees, {1, 0, 0}); }
// Angle in degrees of a local rotation about X (signed), for bones the tests swing about X only.
inline float AngleX(const Quat& q) {
    // Follows where the rotation sends the forward vector, so a twist about Z, which leaves
    // forward in place, would read as 0.
    Vec3 f = q * math::kForward;
    return math::SignedAngle(math::kForward, f, {1, 0, 0});
}

inline std::shared_ptr<AnimationClip> Clip(std::vector<std::pair<std::string, std::vector<RotationKey>>> curves, float length = 0,
                                           std::string path = "test/clip") {
    // Keys, length and path are stored as given. Nothing is sorted or checked here, which lets a
    // validation test pass keys in the wrong order.
    auto c = std::make_shared<AnimationClip>();
    c->setAssetPath(std::move(path));
    c->length = length;
    for (auto& [bone, keys] : curves) {
        BoneCurve bc;
        bc.bone = bone;
        bc.rotations = keys;
        c->curves.push_back(bc);
    }
    return c;
}

// A bone held at one angle about X for `length` seconds.
inline std::shared_ptr<AnimationClip> Pose(const std::string& bone, float degrees, float length = 1) {
    // Equal keys at both ends keep the angle constant at any sample time. The path holds only the
    // whole degrees, so poses of different bones at the same angle share one path.
    return Clip({{bone, {{0, RotX(degrees)}, {length, RotX(degrees)}}}}, length, "test/pose_" + std::to_string(int(degrees)));
}

inline AnimatorState State(std::string name, std::shared_ptr<AnimationClip> clip = nullptr, bool loop = true) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.loop = loop;
    return s;
}

inline AnimatorParameter Param(std::string name, std::string type) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = std::move(type);
    return p;
}

// With no conditions the caller must turn on an exit time afterwards, or validation rejects the
// transition. A duration of 0 switches states within one frame.
inline AnimatorTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                                     float duration = 0) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

inline std::shared_ptr<AnimatorController> Controller(std::vector<AnimatorState> states,
                                                      std::vector<AnimatorTransition> transitions = {},
                                                      std::vector<AnimatorParameter> params = {}) {
    auto c = std::make_shared<AnimatorController>();
    c->setAssetPath("test/controller");
    // No default state is named, so playback starts in the first state of the list. Tests that
    // need more layers push them onto the returned controller.
    AnimatorLayer layer;
    layer.name = "Base Layer";
    layer.states = std::move(states);
    layer.transitions = std::move(transitions);
    c->layers.push_back(std::move(layer));
    c->parameters = std::move(params);
    return c;
}

// The bone paths of the test skeleton, below the character root.
inline const char* kSpine = "Hips/Spine";
inline const char* kChest = "Hips/Spine/Chest";
inline const char* kHead = "Hips/Spine/Chest/UpperChest/Neck/Head";
inline const char* kLeftUpperArm = "Hips/Spine/Chest/UpperChest/LeftShoulder/LeftUpperArm";

class AnimationTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the engine already exists when the module
    // is installed into it.
    AnimationTest() { InstallAnimation(engine); }

    // Root (with an Animator) > Hips > spine chain to the head, two arms, two legs: 20 bones named after
    // HumanBodyBones, standing 1.8 m tall and facing +Z, every local rotation the identity.
    GameObject* MakeCharacter(const std::string& name = "Hero", std::shared_ptr<AnimatorController> controller = nullptr) {
        GameObject* root = engine.CreateGameObject(name);
        // Positions are relative to the parent, so a parent must be created before its children.
        // The heights add up: the head joint is at 1 + 0.1 + 0.2 + 0.15 + 0.15 + 0.1 = 1.7 m.
        auto bone = [&](const char* n, Transform* parent, Vec3 p) {
            GameObject* g = engine.CreateGameObject(n, parent);
            g->transform()->setLocalPosition(p);
            return g->transform();
        };
        Transform* hips = bone("Hips", root->transform(), {0, 1.0f, 0});
        Transform* spine = bone("Spine", hips, {0, 0.1f, 0});
        Transform* chest = bone("Chest", spine, {0, 0.2f, 0});
        Transform* upper = bone("UpperChest", chest, {0, 0.15f, 0});
        Transform* neck = bone("Neck", upper, {0, 0.15f, 0});
        bone("Head", neck, {0, 0.1f, 0});
        for (int side = 0; side < 2; ++side) {
            // The sign mirrors the X offsets, putting the left side at negative X. A hand ends up
            // 0.1 + 0.1 + 0.3 + 0.25 = 0.75 m from the middle.
            float s = side == 0 ? -1.0f : 1.0f;
            std::string p = side == 0 ? "Left" : "Right";
            Transform* sh = bone((p + "Shoulder").c_str(), upper, {s * 0.1f, 0.1f, 0});
            Transform* ua = bone((p + "UpperArm").c_str(), sh, {s * 0.1f, 0, 0});
            Transform* la = bone((p + "LowerArm").c_str(), ua, {s * 0.3f, 0, 0});
            bone((p + "Hand").c_str(), la, {s * 0.25f, 0, 0});
            Transform* ul = bone((p + "UpperLeg").c_str(), hips, {s * 0.1f, -0.05f, 0});
            Transform* ll = bone((p + "LowerLeg").c_str(), ul, {0, -0.45f, 0});
            bone((p + "Foot").c_str(), ll, {0, -0.45f, 0});
        }
        Animator* a = root->AddComponent<Animator>();
        a->controller = std::move(controller);
        // Root motion is off unless a test turns it on, so the character stays in place.
        a->applyRootMotion = false;
        return root;
    }

    // The path starts below the root, at "Hips", and does not include the character's own name.
    static Transform* BoneOf(GameObject* character, const char* path) { return character->transform()->Find(path); }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    Engine engine;
};

}  // namespace animtest
