/*
 * Keeps the lists of sources and listeners, the volumes and the music duck, and drives the mixer
 * once per frame. Advance moves the clocks and the duck and drops sources that need no more
 * updates; Sync then passes the remaining sources, with the listener's pose and their gain, to the
 * mixer. Without a device Sync does nothing, but Advance still keeps time. Find only looks for the
 * service, while Get installs a silent one when needed.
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

AudioService::AudioService(std::unique_ptr<AudioDevice> device, AudioConfig config)
    : device_(std::move(device)), config_(config) {}

AudioService::~AudioService() { device_.reset(); }  // closes the device before anything it reads goes

std::string AudioService::backendName() const { return device_ ? device_->description() : "silent"; }

// NaN or infinity leaves the volume as it was, because clamp would let NaN through into every
// gain.
void AudioService::setVolume(float v) { volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : volume_; }

float AudioService::busVolume(AudioBus bus) const {
    int i = int(bus);
    return i >= 0 && i < kAudioBusCount ? buses_[i] : 1.0f;
}

void AudioService::setBusVolume(AudioBus bus, float v) {
    int i = int(bus);
    if (i >= 0 && i < kAudioBusCount && std::isfinite(v)) buses_[i] = std::clamp(v, 0.0f, 1.0f);
}

float AudioService::gain(AudioBus bus) const {
    // For example, master 0.5, music bus 0.8 and duck 0.3 give 0.12; the other buses ignore the
    // duck.
    return volume_ * busVolume(bus) * (bus == AudioBus::Music ? duck_ : 1.0f);
}

void AudioService::RequestDuck(uint64_t requester) {
    // Each requester is listed once, so one release undoes repeated requests, and the duck holds
    // while another requester remains.
    if (std::find(duckRequests_.begin(), duckRequests_.end(), requester) == duckRequests_.end())
        duckRequests_.push_back(requester);
}

void AudioService::ReleaseDuck(uint64_t requester) {
    duckRequests_.erase(std::remove(duckRequests_.begin(), duckRequests_.end(), requester), duckRequests_.end());
}

void AudioService::Track(AudioSource* source) {
    for (auto& r : sources_)
        if (r == source) return;
    sources_.emplace_back(source);
}

void AudioService::AddListener(AudioListener* listener) {
    // Clears out listeners that no longer exist first, so they neither count toward the warning
    // below nor stand at the front when its path is read.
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
    // List order decides: the first listener that is active and enabled wins. With none, sounds
    // are heard from the origin with no rotation.
    for (auto& r : listeners_)
        if (AudioListener* l = r.get(); l && l->isActiveAndEnabled())
            return ListenerPose{l->transform()->position(), l->transform()->rotation()};
    return ListenerPose{};
}

void AudioService::Advance(float dt) {
    const long frame = Time::frameCount();
    clock_ += dt;
    // The duck moves linearly, the whole way between 1 and the ducked volume in duckFadeSeconds.
    const float low = std::clamp(config_.duckedMusicVolume, 0.0f, 1.0f);
    const float target = ducked() ? low : 1.0f;
    // Step for this frame: ducking to 0.3 over 0.4 s with dt 0.1 moves 0.7 * 0.1 / 0.4 = 0.175, so
    // four frames cover the way. A fade time of zero gives a step of 1, which jumps straight to
    // the target.
    const float fade = config_.duckFadeSeconds > 0 ? (1 - low) * dt / config_.duckFadeSeconds : 1.0f;
    duck_ = duck_ < target ? std::min(target, duck_ + fade) : std::max(target, duck_ - fade);
    // Iterates over a copy, so a source that gets tracked during AdvanceClock cannot invalidate
    // the loop; it is not part of this pass.
    std::vector<Ref<AudioSource>> now = sources_;
    for (auto& r : now)
        if (AudioSource* s = r.get()) s->AdvanceClock(dt, frame);
    // Removal waits until the clocks have moved, as that may be what ends a source's need for
    // updates. A dropped source has to be tracked again to return.
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [](const Ref<AudioSource>& r) { return !r || !r->needsUpdates(); }),
                   sources_.end());
}

void AudioService::Sync() {
    VoiceMixer* m = mixer();
    if (!m) return;
    const ListenerPose pose = listenerPose();
    for (auto& r : sources_)
        if (AudioSource* s = r.get()) s->SyncVoices(*m, pose, gain(s->bus));
    m->Collect();
    // The clock in seconds becomes a total of output frames the mixer may produce: 2 s at 48000 Hz
    // allows 96000. Outside lockstep the wait is skipped.
    if (m->lockstep() && !m->AllowAndWait(uint64_t(clock_ * m->outputRate()))) {
        m->SetLockstep(false);  // a device that stopped pulling must not hold every frame up
        Log::Warning("Audio: the device stopped taking sound; the mix no longer keeps step with the frames");
    }
}

AudioService* AudioService::Find() {
    // Returns null when there is no engine or no service, so teardown code can call it without
    // creating anything.
    return Engine::HasCurrent() ? Engine::Current().GetService<AudioService>() : nullptr;
}

AudioService& AudioService::Get() {
    Engine& engine = Engine::Current();
    if (AudioService* s = engine.GetService<AudioService>()) return *s;
    Log::Info("Audio: not installed; using the silent backend");
    // This choice lasts for the engine: later InstallAudio calls find the service and return, so a
    // real device must be installed before the first Get.
    InstallAudio(engine, false);
    return *engine.GetService<AudioService>();
}

}  // namespace engine
