#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// The hero's movement sounds: jump, landing, flight start and the wind while flying. The
// character controller reports each locomotion step; this component turns changes into sounds.
class HeroSounds : public engine::Component {
public:
    engine::Ref<engine::AudioSource> Effects;   // one-shots (jump, land, flight start)
    engine::Ref<engine::AudioSource> Wind;      // looping whoosh while flying
    engine::AssetRef<engine::AudioClip> JumpClip;
    engine::AssetRef<engine::AudioClip> LandClip;
    engine::AssetRef<engine::AudioClip> FlightStartClip;
    engine::AssetRef<engine::AudioClip> WhooshClip;
    float MinLandSpeed = 4;       // m/s of fall below which a landing makes no sound
    float FullLandSpeed = 14;     // m/s of fall at which the landing is at full volume
    float WindSlowVolume = 0.3f;  // wind volume while flying slowly, 0..1
    float WindFastVolume = 1;     // wind volume while flying fast, 0..1
    float WindFadeRate = 2;       // volume units per second the wind moves by

    // One locomotion step of the controller: jumped this step, on the ground, flying, flying
    // fast, and the body's vertical speed (m/s, up positive).
    void Observe(bool jumped, bool grounded, bool flying, bool fast, float verticalSpeed);

private:
    bool wasGrounded_ = true, wasFlying_ = false;
    float fastestFall_ = 0;  // m/s, the largest downward speed since leaving the ground
};

}  // namespace game
