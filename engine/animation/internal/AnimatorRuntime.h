#pragma once
// The Animator's run-time state, shared by its parts: binding (Animator.cpp), parameters, states
// and evaluation (Animator*.cpp). Private to engine/animation.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/ControllerData.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine::animation_detail {

struct PlayingState {
    int state = -1;
    float time = 0;      // seconds, unwrapped (keeps growing across loops)
    float prevTime = 0;  // time before the last advance
    bool fresh = true;   // not yet past its first event window: that window includes its start time
    uint32_t serial = 0;  // tells two plays of the same state apart
};

struct ParamValue {
    float f = 0;
    int i = 0;
    bool b = false;  // Bool value, or Trigger set
    float velocity = 0;  // of the damped float form, per second
};

struct Request {
    enum Kind { None, Play, CrossFade } kind = None;
    int state = -1;
    float duration = 0;
    bool fixedDuration = true;
    float offset = 0;
    bool offsetFixed = false;
    bool keepTime = false;
};

struct StateEvent {
    enum Kind { Enter, Exit } kind;
    int layer;
    PlayingState ps;
};

// A layer's blended output, per controller bone.
struct LayerPose {
    std::vector<Quat> rot;
    std::vector<Vec3> pos;
    std::vector<float> rotW, posW;
    void Resize(size_t n) {
        rot.assign(n, Quat(1, 0, 0, 0));
        pos.assign(n, Vec3(0.0f));
        rotW.assign(n, 0.0f);
        posW.assign(n, 0.0f);
    }
    void Clear() {
        std::fill(rotW.begin(), rotW.end(), 0.0f);
        std::fill(posW.begin(), posW.end(), 0.0f);
    }
};

struct LayerRuntime {
    PlayingState cur, next;
    bool inTransition = false;
    float elapsed = 0, duration = 0;  // seconds of the running transition
    bool frozen = false;              // the transition's source is a pose snapshot (an interrupted transition)
    Vec3 frozenRoot{0.0f};
    float weight = 1;
    Request request;
    LayerPose pose, frozenPose;

    float TransitionWeight() const {
        if (!inTransition) return 0;
        return duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    }
};

}  // namespace engine::animation_detail

namespace engine {

struct AnimatorRuntime {
    std::shared_ptr<const ControllerData> data;
    std::shared_ptr<AnimatorController> controller;
    std::shared_ptr<AnimatorController> lastController;  // its bone table still serves while the controller is removed
    bool needsReset = false;
    uint32_t generation = 0;
    uint32_t nextSerial = 1;
    std::vector<animation_detail::ParamValue> params;
    std::vector<animation_detail::LayerRuntime> layers;
    std::vector<Ref<Transform>> bones;
    std::vector<Quat> restRot;
    std::vector<Vec3> restPos;
    std::unordered_map<uint64_t, std::pair<Quat, Vec3>> restMemory;  // first seen pose per bone, by instance id
    std::vector<Quat> poseRot;
    std::vector<Vec3> posePos;
    std::vector<std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>>> behaviours;  // [layer][state]
    std::vector<animation_detail::StateEvent> stateEvents;
    Vec3 deltaPosition{0.0f}, velocity{0.0f};
    std::unordered_set<std::string> warned;
    const AnimatorController* invalidReported = nullptr;
    std::array<Ref<Transform>, kHumanBoneCount> human;
    uint64_t humanSource = 0;
    std::unordered_map<uint64_t, std::vector<Ref<Transform>>> clipBones;  // SampleClip bindings by clip id
};

}  // namespace engine

namespace engine::animation_detail {

// The component's object path, for log lines.
std::string PathOf(const Component* c);
// Logs text once per key for this animator.
void Warn(AnimatorRuntime& rt, const Animator& a, const std::string& key, const std::string& text);

inline PlayingState Fresh(AnimatorRuntime& rt, int state, float time) {
    PlayingState ps;
    ps.state = state;
    ps.time = ps.prevTime = time;
    ps.fresh = true;
    ps.serial = rt.nextSerial++;
    return ps;
}

inline float EffectiveSpeed(const AnimatorRuntime& rt, const StateData& s) {
    float v = s.speed;
    if (s.speedParam >= 0) v *= rt.params[size_t(s.speedParam)].f;
    return v;
}

AnimatorStateInfo Info(const AnimatorRuntime& rt, int layer, const PlayingState& ps);

}  // namespace engine::animation_detail
