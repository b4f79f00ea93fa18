/*
 * Connects listener components and the global volume to the audio service.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioService.h"

namespace engine {

float AudioListener::volume() {
    AudioService* s = AudioService::Find();
    return s ? s->volume() : 1.0f;
}

void AudioListener::setVolume(float value) { AudioService::Get().setVolume(value); }

void AudioListener::OnEnable() { AudioService::Get().AddListener(this); }

void AudioListener::OnDisable() {
    // Uses Find, because Get would install a service just to remove a listener from it.
    if (AudioService* s = AudioService::Find()) s->RemoveListener(this);
}

}  // namespace engine
