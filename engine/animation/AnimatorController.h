#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

struct ControllerData;

// A named value that transitions test and game code sets.
struct AnimatorParameter {
    std::string name;
    std::string type = "Float";  // "Float", "Int", "Bool" or "Trigger"
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // Bool parameters only
};

// One test of a transition. Modes: "If" / "IfNot" (Bool; "If" also for Trigger),
// "Greater" / "Less" (Float, Int), "Equals" / "NotEqual" (Int).
struct AnimatorCondition {
    std::string parameter;
    std::string mode = "If";
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // a state of the layer, or "Any State"
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;         // normalised time of the source; below 1 on a looping state: every cycle
    float duration = 0.25f;     // seconds when fixedDuration, else a fraction of the source's length
    bool fixedDuration = true;
    float offset = 0;           // normalised time the destination starts at
    bool canTransitionToSelf = false;  // "Any State" transitions only
};

struct AnimatorState {
    std::string name;  // unique in its layer
    std::string tag;
    AssetRef<AnimationClip> clip;  // none: an empty state (1 s long, writes no bones)
    float speed = 1;               // playback rate multiplier
    std::string speedParameter;    // a Float parameter that also multiplies the rate; "" = none
    bool loop = false;
    Vec3 rootMotion{0.0f};         // root velocity in the character's local frame, metres per second
    std::string rootMotionParameter;  // a Float parameter that scales rootMotion; "" = none
    std::vector<AssetRef<StateMachineBehaviour>> behaviours;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;                 // 0..1; the first layer always counts fully
    std::string blending = "Override";  // "Override" or "Additive" (relative to each clip's first keys)
    std::vector<std::string> mask;    // bone paths this layer may move, each with everything below it; empty = all
    std::string defaultState;         // "" = the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

// A state machine per layer over named parameters; drives an Animator.
class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<HumanBoneMapping> humanBones;  // humanoid bone table; an Animator's avatar overrides it

    static constexpr const char* kAnyState = "Any State";

    // Checks every cross reference and builds the runtime form; "" when sound.
    std::string Validate() override;
    // The runtime form, built on first use; nullptr when the controller is invalid (error() says why).
    std::shared_ptr<const ControllerData> data() const;
    const std::string& error() const { return error_; }
    // Code that edits a controller after first use calls this; animators rebind on their next update.
    void Recompile();

private:
    mutable std::shared_ptr<const ControllerData> data_;
    mutable std::string error_;
    mutable bool built_ = false;
};

}  // namespace engine
