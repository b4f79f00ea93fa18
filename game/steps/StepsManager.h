#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/effects/ParticleSystem.h"

namespace game {

class StepTrigger;

// Footsteps of one character: at most one step per interval, shared by all its feet. A step
// looks down from the foot for ground, then water, and leaves a footprint and dust (ground) or a
// splash (water) there, with a random clip of that surface on the foot's own source.
class StepsManager : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> Tracks;       // footprints, one particle per step
    engine::Ref<engine::ParticleSystem> Dust;         // puff on ground steps
    engine::Ref<engine::ParticleSystem> WaterSplash;  // splash on water steps
    float StepsVolume = 0.2f;      // 0..1, given to every foot's source when it wakes
    float waitforNextStep = 0.2f;  // seconds: the interval of the last accepted step
    int DustParticles = 30;        // particles per dust puff and per splash
    uint32_t GroundLayer = 1;      // layers that count as ground
    uint32_t WaterMask = 1u << 4;  // layers that count as water
    engine::Vec3 Scale{1, 1, 1};   // local scale of the footprint and dust copies
    std::vector<engine::AssetRef<engine::AudioClip>> clips;       // ground step sounds
    std::vector<engine::AssetRef<engine::AudioClip>> WaterClips;  // water step sounds
    float trackOffset = 0.0085f;   // metres above the hit point for footprints, dust and splashes

    static constexpr float kRayLength = 1.0f;  // metres below the foot a surface is looked for
    static constexpr float kRayLift = 0.25f;   // metres above the foot the ray starts

    void OnEnable() override { waitrack = false; }  // an interval cut short by hiding never ends otherwise
    void EnterStep(StepTrigger& foot, float wait);
    engine::Routine WaitForStep(float seconds);
    virtual void EnableSteps(bool value) { active = value; }

    bool Waiting() const { return waitrack; }
    bool Active() const { return active; }

protected:
    bool active = true;  // effects on or off

private:
    // A live copy of a template system, made a child of this manager once.
    void LiveCopy(engine::Ref<engine::ParticleSystem>& system, bool scaled);
    bool waitrack = false;  // the step interval runs
};

}  // namespace game
