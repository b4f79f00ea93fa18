#pragma once
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct AnimatorRuntime;

// Plays an AnimatorController on the bones below its object. Evaluated once per frame in the
// animation phase: state machine and state behaviours, pose, animation events, root motion.
// Play and cross-fade requests take effect at the next evaluation; until then the current state
// is unchanged. While a transition runs, the current state is its source.
class Animator : public Component {
public:
    AssetRef<AnimatorController> controller;  // none: nothing is evaluated (a timeline may drive the bones)
    AssetRef<Avatar> avatar;                   // humanoid bone table; none: the controller's
    bool applyRootMotion = true;  // move this object by the states' root motion (unless a component handles OnAnimatorMove)
    float speed = 1;              // playback rate of every layer
    bool keepStateOnDisable = false;  // false: disabling resets states and parameters to their defaults

    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator();
    ~Animator() override;

    // Parameters. An unknown name or a parameter of another type logs one warning per name.
    void SetFloat(const std::string& name, float value);
    // Critically damped approach to value over dampTime seconds, advanced by deltaTime.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);  // stays set until a transition uses it
    void ResetTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    // States by name; layer -1 = the first layer that has the state. An unknown state logs one
    // warning and changes nothing.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    void CrossFade(const std::string& state, float normalizedDuration, int layer = -1, float normalizedOffset = 0);
    void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = -1, float offsetSeconds = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // invalid when not in transition
    bool IsInTransition(int layer) const;
    bool HasState(int layer, const std::string& state) const;

    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(const std::string& name) const;  // -1 when unknown
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Root displacement of the last evaluation (world space, metres) and its velocity (metres per second).
    Vec3 deltaPosition() const;
    Vec3 velocity() const;

    // The child transform mapped to a humanoid bone by the avatar or the controller's table;
    // a bone missing from the table falls back to a descendant named like the bone ("LeftHand").
    Transform* GetBoneTransform(HumanBodyBones bone) const;

    // The first behaviour of type T on any state of the bound controller (this animator's copy).
    template <class T>
    T* GetBehaviour() const {
        for (StateMachineBehaviour* b : Behaviours())
            if (auto* t = dynamic_cast<T*>(b)) return t;
        return nullptr;
    }
    std::vector<StateMachineBehaviour*> Behaviours() const;

    // Rebinds bones and restarts every layer in its default state with default parameters.
    void Rebind();
    // One evaluation of dt seconds (the animation phase calls this with the frame's delta time).
    void Evaluate(float deltaTime);
    // Poses the bones from a clip at a time (seconds), blended over the current pose by weight. For
    // timelines, also while the controller is removed. Fires no events and moves no root.
    void SampleClip(const AnimationClip& clip, float time, float weight = 1);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationService;
    AnimatorRuntime& Bound() const;  // binds on first use and after a controller change
    // Both cross-fades: duration and offset in seconds (fixed) or in the state's normalised time.
    void QueueCrossFade(const std::string& state, float duration, int layer, float offset, bool fixed);
    std::unique_ptr<AnimatorRuntime> rt_;
};

}  // namespace engine
