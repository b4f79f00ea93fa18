#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleSystem;
class Transform;
namespace ui {
class Image;
class Slider;
}  // namespace ui
}  // namespace engine

namespace game {

// The spray challenge, on the aim point that wanders between the children of AimPoints. While
// "Pee" is held the stream (PeeParticle, always turned to this point) sprays, and a ray from the
// stream to the point tells each physics step whether it meets the target: a hit fills the
// target's damage gauge, every step of spraying drains the supply gauge. A full damage gauge
// completes the challenge, an empty supply fails it; either end hides this object.
class GunMechanics : public engine::Component {
public:
    float TotalAmount = 100;                       // the supply gauge, 0..100
    float AttackAmount = 0.01f;                    // supply used per physics step of spraying
    float Cooltime = 2;                            // kept for designers; not used
    float FireRate = 2;                            // kept for designers; not used
    engine::Ref<engine::ParticleSystem> Impact;    // splash at the hit point
    engine::Ref<engine::ParticleSystem> PeeParticle;  // the stream
    engine::Ref<engine::ui::Slider> AttackGuage;   // shows TotalAmount / 100
    engine::Ref<engine::ui::Image> CrossHair;      // onTarget or offTarget colour
    float movementDuration = 2;                    // seconds to move to the next spot
    float waitBeforeMoving = 2;                    // seconds of pause at a spot
    engine::Ref<engine::Transform> AimPoints;      // parent whose children are the spots
    engine::Color onTarget{0, 1, 0, 1}, offTarget{1, 0, 0, 1};
    std::string TargetTag = "Player";              // kept for designers; not used
    engine::Ref<engine::Animator> Target;          // the target's animator: bools "Hit" and "Dodge"
    uint32_t layerMask = 0;                        // what the stream ray can hit
    float Damage = 0.9f;                           // damage-gauge gain per physics step on target
    engine::Ref<engine::ui::Slider> EnemyDamageGuage;  // shows the damage status / 100
    engine::EventList OnCompleteEvents, OnFailedEvents;
    engine::Ref<engine::AudioSource> _audioSource;     // hit and dodge sounds
    engine::Ref<engine::AudioSource> BabyAudioSource;  // the target's voice
    std::vector<engine::AssetRef<engine::AudioClip>> HitSfx, DodgeSfx, BabySfx;

    // Run-time state.
    bool hasArrived = false;  // a move to a spot or the pause after it is under way
    int32_t currentPoint = 0, oldPoint = 0;
    float currentDamageStatus = 0;  // complete at 100
    bool m_Input = false, Dodge = false, Hit = false;
    bool canPlaySound = true;
    engine::Vec3 hitpoint{0.0f};
    float WaitForNextSound = 0;  // seconds until a hit or dodge sound may play again
    bool warnedNoSpots = false;

    void FixedUpdate() override;
    void Fire();          // the spray of one step: hit or miss
    void Progress();      // the crosshair colour for this step
    void CheckStatus();   // complete or fail
    void CalculatePoint();  // the next spot, when none is being moved to
    std::string MissingSetUp() const;

private:
    bool RayCheck();
    void SprayHit();
    void SprayMiss();
    void Supply();
    void Sound(const std::vector<engine::AssetRef<engine::AudioClip>>& clips);
    engine::Routine MoveTo(engine::Vec3 position, engine::Quat rotation);
};

}  // namespace game
