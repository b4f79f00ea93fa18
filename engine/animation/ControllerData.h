#pragma once
// The compiled form of an AnimatorController: names resolved to indices. Internal to the module.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimatorController.h"

namespace engine {

enum class ParamType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct ParamData {
    std::string name;
    ParamType type = ParamType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct ConditionData {
    int param = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct TransitionData {
    int to = -1;
    std::vector<ConditionData> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool fixedDuration = true;
    float offset = 0;
    bool canTransitionToSelf = false;
};

// One curve of a state's clip, bound to a controller bone.
struct CurveBinding {
    int bone = -1;
    const BoneCurve* curve = nullptr;
    Quat rotationRef{1, 0, 0, 0};  // first keys: the reference pose of additive layers
    Vec3 positionRef{0.0f};
};

struct StateData {
    std::string name, tag;
    std::shared_ptr<AnimationClip> clip;
    float length = 1;  // seconds
    float speed = 1;
    int speedParam = -1;
    bool loop = false;
    Vec3 rootMotion{0.0f};
    int rootMotionParam = -1;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    std::vector<CurveBinding> curves;
    std::vector<int> transitions;  // indices into LayerData::transitions, in order
};

struct LayerData {
    std::string name;
    float weight = 1;
    bool additive = false;
    std::vector<char> mask;  // per controller bone; empty = every bone
    int defaultState = 0;
    std::vector<StateData> states;
    std::vector<TransitionData> transitions;
    std::vector<int> anyState;  // transitions from "Any State", in order
    std::unordered_map<std::string, int> stateIndex;
};

struct ControllerData {
    std::vector<ParamData> params;
    std::unordered_map<std::string, int> paramIndex;
    std::vector<std::string> bones;  // every bone path the clips animate
    std::vector<char> boneHasRotation, boneHasPosition;
    std::vector<LayerData> layers;
    std::vector<HumanBoneMapping> humanBones;

    int FindParam(const std::string& n) const {
        auto it = paramIndex.find(n);
        return it == paramIndex.end() ? -1 : it->second;
    }
};

const char* ParamTypeName(ParamType t);

}  // namespace engine
