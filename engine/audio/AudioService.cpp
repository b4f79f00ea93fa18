/*
 * Holds the state shared by all sounds of one engine and runs the per-frame passes over the
 * playing sources. A source enters through Track when it starts something; Advance moves its clock
 * and drops it once nothing is left to play, and Sync passes gains, pitch and seeks to the mixer.
 * With no device there is no mixer and Sync does nothing, but clocks still advance, so playback
 * ends on time either way.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

AudioService::AudioService(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {}

AudioService::~AudioService() { device_.reset(); }  // closes the device before anything it reads goes

std::string AudioService::backendName() const { return device_ ? device_->description() : "silent"; }

// A NaN or infinite value leaves the old volume in place, as clamp would let NaN through.
void AudioService::setVolume(float v) { volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : volume_; }

void AudioService::Track(AudioSource* source) {
    // One entry per source, however many sounds it starts; a duplicate would advance its clock
    // twice a frame.
    for (auto& r : sources_)
        if (r == source) return;
    sources_.emplace_back(source);
}

void AudioService::AddListener(AudioListener* listener) {
    // Dead references go first, so they are not counted as enabled listeners and front() below
    // refers to a live one.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
    for (auto& r : listeners_)
        if (r == listener) return;
    listeners_.emplace_back(listener);
    if (listeners_.size() > 1 && !warnedListeners_) {
        warnedListeners_ = true;
        Log::Warning("Audio: " + std::to_string(listeners_.size()) + " audio listeners are enabled; the one on '" +
                     listeners_.front()->gameObject()->transform()->Path() + "' is used");
    }
}

void AudioService::RemoveListener(AudioListener* listener) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&](const Ref<AudioListener>& r) { return r == nullptr || r == listener; }),
                     listeners_.end());
}

ListenerPose AudioService::listenerPose() const {
    for (auto& r : listeners_)
        if (AudioListener* l = r.get(); l && l->isActiveAndEnabled())
            return ListenerPose{l->transform()->position(), l->transform()->rotation()};
    // With no usable listener, sounds are heard from the origin, unrotated.
    return ListenerPose{};
}

void AudioService::Advance(float dt) {
    const long frame = Time::frameCount();
    // Walks a copy, so the loop stays valid if sources_ changes during the pass.
    std::vector<Ref<AudioSource>> now = sources_;
    for (auto& r : now)
        if (AudioSource* s = r.get()) s->AdvanceClock(dt, frame);
    // Paused sources still need updates and stay in the list; finished ones come back through
    // Track on their next start.
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [](const Ref<AudioSource>& r) { return !r || !r->needsUpdates(); }),
                   sources_.end());
}

void AudioService::Sync() {
    VoiceMixer* m = mixer();
    if (!m) return;
    const ListenerPose pose = listenerPose();
    for (auto& r : sources_)
        if (AudioSource* s = r.get()) s->SyncVoices(*m, pose, volume_);
    m->Collect();
}

AudioService* AudioService::Find() {
    return Engine::HasCurrent() ? Engine::Current().GetService<AudioService>() : nullptr;
}

AudioService& AudioService::Get() {
    Engine& engine = Engine::Current();
    if (AudioService* s = engine.GetService<AudioService>()) return *s;
    Log::Info("Audio: not installed; using the silent backend");
    // Passing false skips the device but still adds the service and its hooks, so the lookup below
    // succeeds.
    InstallAudio(engine, false);
    return *engine.GetService<AudioService>();
}

}  // namespace engine
