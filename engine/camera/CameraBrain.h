#pragma once
#include <vector>

#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class VirtualCameraBase;

// When the brain (and the cameras it shows) update.
enum class BrainUpdateMethod {
    FixedUpdate,   // every fixed step, after physics
    LateUpdate,    // once a frame, in the late phase
    SmartUpdate,   // each camera in the fixed step when its targets moved there, else late
    ManualUpdate,  // only when ManualUpdate() is called
};

// Sits on the object with the real Camera. Shows the live virtual camera (highest priority,
// ties to the most recently activated), blends to a new one with defaultBlend, adds the shake of
// camera impulses, and writes the pose to its own transform and the Camera's field of view.
class CameraBrain : public Component {
public:
    CameraBlendDefinition defaultBlend;  // ease in-out, 2 s
    BrainUpdateMethod updateMethod = BrainUpdateMethod::SmartUpdate;
    bool ignoreTimeScale = false;  // blends and cameras use unscaled time
    bool listenImpulses = true;    // feel ImpulseSource shakes
    float impulseGain = 1.0f;      // metres of shake per unit of impulse

    Camera* OutputCamera() const;
    // The camera shown: the newest override's incoming camera, else the live one.
    VirtualCameraBase* ActiveVirtualCamera() const;
    bool IsBlending() const { return blending_; }
    // Progress of the running blend, 0..1 of its time; 1 when not blending.
    float BlendProgress() const;
    const CameraPose& output() const { return output_; }  // the pose written last, shake included
    bool IsLiveChild(const VirtualCameraBase* cam) const;

    void SetUpdateMethod(BrainUpdateMethod m) { updateMethod = m; }
    void SetDefaultBlend(const CameraBlendDefinition& b) { defaultBlend = b; }
    // Runs one update now (the update method ManualUpdate relies on it; harmless otherwise).
    void ManualUpdate();

    // Overrides, used by the timeline's camera track: show a blend from camA to camB with weight
    // (0 = camA, 1 = camB). A null camA means "what the brain would show without the override".
    // Returns the id to pass again each frame; the most recent override wins. -1 creates one.
    int SetCameraOverride(int id, VirtualCameraBase* camA, VirtualCameraBase* camB, float weightB);
    void ReleaseCameraOverride(int id);

    void OnEnable() override;
    void OnDisable() override;

    // Frame plumbing from the camera service.
    void OnFixedStep();
    void OnLateStep();

private:
    struct Override {
        int id;
        Ref<VirtualCameraBase> a, b;
        float weight;
    };
    void Step(float dt, bool fixed, bool final);
    void Choose();
    void UpdateCamera(VirtualCameraBase* cam, float dt, bool fixed);
    CameraPose Compose(float dt);
    void Write(const CameraPose& pose);
    float DeltaTime(bool fixed) const;

    Ref<VirtualCameraBase> live_;
    Ref<VirtualCameraBase> from_;  // outgoing camera of the running blend, if still a camera
    CameraPose fromSnapshot_;      // used when from_ is gone or the blend started mid-blend
    bool fromIsSnapshot_ = false;
    bool blending_ = false;
    bool hasOutput_ = false;
    CameraBlendDefinition blend_;
    float blendElapsed_ = 0;
    CameraPose unshaken_;  // the last composed pose before shake
    CameraPose output_;
    std::vector<Override> overrides_;
    int nextOverride_ = 1;
};

}  // namespace engine
