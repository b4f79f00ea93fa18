/*
 * Runs one endless routine that plays the clip and then waits.
 */
#include "game/combat/ParticleAudioControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

Routine ParticleAudioControl::Repeat() {
    for (;;) {
        // Tested on every round, so a source or clip that is set later is picked up within 2 s and
        // a missing one only skips a round.
        if (AudioSource* s = audioSource.get(); s && myclip) s->PlayOneShot(myclip);
        co_await WaitForSeconds{2.0f};
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ParticleAudioControl", [](engine::TypeRegistry& r) {
    r.Component<ParticleAudioControl>("ParticleAudioControl")
        .Field("audioSource", &ParticleAudioControl::audioSource)
        .Field("myclip", &ParticleAudioControl::myclip);
});
}  // namespace

}  // namespace game
