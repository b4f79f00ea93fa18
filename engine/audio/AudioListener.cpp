/*
 * Joins and leaves the audio service's listener list as the component is enabled and disabled, and
 * passes the global volume through to that service. Setting the volume or enabling a listener
 * installs a silent service if none exists, while reading the volume or disabling does not.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

float AudioListener::volume() {
    AudioService* s = AudioService::Find();
    return s ? s->volume() : 1.0f;
}

void AudioListener::setVolume(float value) { AudioService::Get().setVolume(value); }

void AudioListener::OnEnable() { AudioService::Get().AddListener(this); }

void AudioListener::OnDisable() {
    if (AudioService* s = AudioService::Find()) s->RemoveListener(this);
}

namespace {
const TypeRegistrar registrar(kAudioTypes, "AudioListener", [](TypeRegistry& r) {
    r.Component<AudioListener>("AudioListener");
});
}  // namespace

}  // namespace engine
