#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
}

namespace game {

// Repeats a sound beside an effect: myclip once every 2 s for as long as the object lives.
class ParticleAudioControl : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    engine::AssetRef<engine::AudioClip> myclip;

    void Start() override { StartRoutine(Repeat()); }

private:
    engine::Routine Repeat();
};

}  // namespace game
