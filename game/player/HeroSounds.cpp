/*
 * Compares each reported step with the one before and plays sounds on the changes. One-shots go
 * through one source and the looping wind through another; a missing source or clip just silences
 * its sound. The previous flags are stored at the very end, because the tests before that need the
 * old values.
 */
#include "game/player/HeroSounds.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void HeroSounds::Observe(bool jumped, bool grounded, bool flying, bool fast, float verticalSpeed) {
    AudioSource* fx = Effects.get();
    if (jumped && JumpClip && fx) fx->PlayOneShot(JumpClip);
    if (flying && !wasFlying_ && FlightStartClip && fx) fx->PlayOneShot(FlightStartClip);

    // Landing: the fall is measured while airborne, heard when the ground is back (not from flight).
    if (!grounded && !flying) fastestFall_ = std::max(fastestFall_, -verticalSpeed);
    // A landing needs the previous step off the ground and neither step in flight.
    if (grounded && !wasGrounded_ && !flying && !wasFlying_) {
        if (fastestFall_ >= MinLandSpeed && LandClip && fx) {
            // The floor keeps the divisor positive when both speeds are set equal or in reverse
            // order.
            const float span = std::max(FullLandSpeed - MinLandSpeed, 0.01f);
            // With the default speeds a fall of 9 gives (9 - 4) / 10 = 0.5, so the volume is 0.7.
            fx->PlayOneShot(LandClip, math::Lerp(0.4f, 1.0f, math::Clamp01((fastestFall_ - MinLandSpeed) / span)));
        }
        fastestFall_ = 0;
    }
    // Clearing during flight means a fall that follows it is measured only from the moment flight
    // ends.
    if (grounded || flying) fastestFall_ = 0;

    if (AudioSource* wind = Wind.get(); wind && WhooshClip) {
        const float target = flying ? (fast ? WindFastVolume : WindSlowVolume) : 0.0f;
        // Unscaled time keeps the fade at its normal pace when the game's time scale changes.
        wind->volume = math::MoveTowards(wind->volume, target, WindFadeRate * Time::unscaledDeltaTime());
        if (flying && !wind->isPlaying()) {
            wind->clip = WhooshClip;
            wind->loop = true;
            // Starts silent, so the wind fades in from the next step on.
            wind->volume = 0;
            wind->Play();
        } else if (!flying && wind->isPlaying() && wind->volume <= 0) {
            // Reached only once the fade is down to zero, so the loop is not cut off; from volume
            // 1 at rate 2 that takes 0.5 s.
            wind->Stop();
        }
    }
    wasGrounded_ = grounded;
    wasFlying_ = flying;
}

namespace {
const TypeRegistrar registrar(kGameTypes, "HeroSounds", [](TypeRegistry& r) {
    r.Component<HeroSounds>("HeroSounds")
        .Field("Effects", &HeroSounds::Effects)
        .Field("Wind", &HeroSounds::Wind)
        .Field("JumpClip", &HeroSounds::JumpClip)
        .Field("LandClip", &HeroSounds::LandClip)
        .Field("FlightStartClip", &HeroSounds::FlightStartClip)
        .Field("WhooshClip", &HeroSounds::WhooshClip)
        .Field("MinLandSpeed", &HeroSounds::MinLandSpeed)
        .Field("FullLandSpeed", &HeroSounds::FullLandSpeed)
        .Field("WindSlowVolume", &HeroSounds::WindSlowVolume)
        .Field("WindFastVolume", &HeroSounds::WindFastVolume)
        .Field("WindFadeRate", &HeroSounds::WindFadeRate);
});
}  // namespace

}  // namespace game
