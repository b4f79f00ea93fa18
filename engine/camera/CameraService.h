#pragma once
#include <cstdint>
#include <vector>

#include "engine/camera/CameraImpulse.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class CameraBrain;
class VirtualCameraBase;

// Per-engine camera state: the enabled virtual cameras in activation order, the brains, the
// impulses still shaking, and the frame hooks that run the brains.
class CameraService : public EngineService {
public:
    explicit CameraService(Engine& engine);
    ~CameraService() override;
    // The engine's camera service, installed on first use.
    static CameraService& Of(Engine& engine);

    void AddCamera(VirtualCameraBase* cam);
    void RemoveCamera(VirtualCameraBase* cam);
    // Makes cam the most recently activated (it wins ties of priority).
    void Touch(VirtualCameraBase* cam);
    // Highest priority among the enabled cameras, ties to the most recent; nullptr when none.
    VirtualCameraBase* HighestPriority();
    const std::vector<Ref<VirtualCameraBase>>& cameras() const { return cameras_; }
    bool IsLive(const VirtualCameraBase* cam) const;

    void AddBrain(CameraBrain* brain);
    void RemoveBrain(CameraBrain* brain);

    void AddImpulse(const CameraImpulse& impulse);
    // Sum of every impulse felt at a position now; expired impulses are dropped.
    Vec3 ImpulseAt(const Vec3& where, double now);
    size_t activeImpulses() const { return impulses_.size(); }
    uint32_t NextImpulseSeed() { return ++impulseSeed_; }

private:
    void FixedStep();
    void Late();

    Engine& engine_;
    std::vector<Ref<VirtualCameraBase>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    std::vector<CameraImpulse> impulses_;
    uint64_t nextStamp_ = 0;
    uint32_t impulseSeed_ = 0;
    int fixedHook_ = 0, lateHook_ = 0;
};

}  // namespace engine
