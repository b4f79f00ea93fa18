/*
 * Keeps playback state for one main clip and a list of overlapping one-shots, and mirrors it to
 * mixer voices when there is a mixer. Play and PlayOneShot start voices and ask the audio service
 * to track the source. From then on AdvanceClock moves positions and decides when a sound has
 * ended, and SyncVoices pushes seeks, gains and pitch to the voices. The clock never asks the
 * mixer for its position, so playback ends the same way on the silent backend, where voice ids
 * stay 0.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {
namespace {
// A clip counts as played this close to its end (frame times are floats).
constexpr double kEndTolerance = 1e-6;
}  // namespace

// Each reason is logged once per source, since a script may retry every frame. The disabled check
// comes first, so a disabled source without a clip warns only about being disabled.
bool AudioSource::CanStart(const AssetRef<AudioClip>& c, const char* what) {
    if (!isActiveAndEnabled()) {
        if (!warnedDisabled_)
            Log::Warning("Audio: AudioSource on '" + gameObject()->transform()->Path() + "' cannot " + what +
                         " while disabled");
        warnedDisabled_ = true;
        return false;
    }
    if (!c) {
        if (!warnedNoClip_)
            Log::Warning("Audio: AudioSource on '" + gameObject()->transform()->Path() + "' has no clip to " + what);
        warnedNoClip_ = true;
        return false;
    }
    return true;
}

// Restarts the main clip only: its old voice is stopped first, while one-shots keep sounding. The
// clip is copied to playingClip_, so assigning another one to `clip` does not change what is
// already playing.
void AudioSource::Play() {
    if (!CanStart(clip, "play")) return;
    AudioService& audio = AudioService::Get();
    if (VoiceMixer* m = audio.mixer(); m && voice_) m->Stop(voice_);
    voice_ = 0;
    playingClip_ = clip;
    position_ = 0;
    time = timeWritten_ = 0;
    seekPending_ = false;
    paused_ = false;
    startFrame_ = Time::frameCount();
    playing_ = !clip->empty();  // an unreadable file is silence (its loader already said so)
    if (!playing_) return;
    audio.Track(this);
    // The first buffer may be mixed before the next SyncVoices, so the voice starts with its real
    // gains.
    if (VoiceMixer* m = audio.mixer()) voice_ = m->Start(clip, Params(audio.listenerPose(), audio.gain(bus), 1, loop));
}

// paused_ is left alone here, so a one-shot started on a paused source is held until UnPause.
void AudioSource::PlayOneShot(const AssetRef<AudioClip>& c, float volumeScale) {
    if (!CanStart(c, "play once")) return;
    if (c->empty()) return;
    AudioService& audio = AudioService::Get();
    Shot s;
    s.clip = c;
    s.volumeScale = volumeScale;
    s.startFrame = Time::frameCount();
    if (VoiceMixer* m = audio.mixer()) s.voice = m->Start(c, Params(audio.listenerPose(), audio.gain(bus), volumeScale, false));
    shots_.push_back(std::move(s));
    audio.Track(this);
}

// Uses Find, not Get, so that stopping a source never installs an audio service just to silence
// it.
void AudioSource::StopVoices() {
    AudioService* audio = AudioService::Find();
    VoiceMixer* m = audio ? audio->mixer() : nullptr;
    if (m) {
        if (voice_) m->Stop(voice_);
        for (auto& s : shots_)
            if (s.voice) m->Stop(s.voice);
    }
    voice_ = 0;
}

void AudioSource::Stop() {
    StopVoices();
    shots_.clear();
    playing_ = false;
    paused_ = false;
    playingClip_.reset();
    position_ = 0;
    time = timeWritten_ = 0;
    seekPending_ = false;
}

// Ignored when nothing plays; otherwise the flag would linger and hold the next one-shot.
void AudioSource::Pause() {
    if (needsUpdates()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

// Used by both the clock and the voice parameters, which keeps the two at the same speed.
float AudioSource::EffectivePitch() const { return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f; }

// Any difference from the value last written here counts as a seek, clamped to the clip. With
// nothing playing the write is only remembered, so it cannot seek a later clip.
void AudioSource::TakeTimeWrite() {
    if (time == timeWritten_) return;
    timeWritten_ = time;
    if (!playing_ || !playingClip_) return;
    double t = std::isfinite(time) ? double(time) : 0.0;
    position_ = std::clamp(t, 0.0, playingClip_->lengthAsDouble());
    seekPending_ = true;
}

// Time writes are taken before the pause check, so a paused source can still be moved. A clip
// started in frame 10 gets its first step in frame 11, because frame 10's dt passed before it
// began.
void AudioSource::AdvanceClock(float dt, long frame) {
    TakeTimeWrite();
    if (paused_) return;
    const double step = double(dt) * EffectivePitch();
    if (playing_ && frame > startFrame_) {
        const double length = playingClip_->lengthAsDouble();
        position_ += step;
        if (position_ + kEndTolerance >= length) {
            if (loop && length > 0) {
                // With a 2 s clip, 1.9 s plus a 0.3 s step wraps to 0.2 s. The max covers a
                // position just short of the end, accepted by the tolerance, which would otherwise
                // go negative; fmod covers steps longer than the clip.
                position_ = std::fmod(std::max(0.0, position_ - length), length);
            } else {
                playing_ = false;  // the mixer's voice runs out on its own
                voice_ = 0;
                position_ = 0;
                playingClip_.reset();
            }
        }
        time = timeWritten_ = float(position_);
    }
    // One-shots never loop. Dropping one here does not stop its voice, which ends by itself in the
    // mixer.
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(),
                                [&](Shot& s) {
                                    if (frame <= s.startFrame) return false;
                                    s.position += step;
                                    return s.position + kEndTolerance >= s.clip->lengthAsDouble();
                                }),
                 shots_.end());
}

VoiceParams AudioSource::Params(const ListenerPose& listener, float globalVolume, float scale, bool loops) const {
    VoiceParams p;
    float gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * globalVolume * std::max(scale, 0.0f);
    if (!std::isfinite(gain)) gain = 0;
    float blend = math::Clamp01(spatialBlend);
    float pan = 0;
    if (blend > 0) {
        Vec3 d = transform()->position() - listener.position;
        float dist = glm::length(d);
        float minD = std::max(minDistance, 0.01f), maxD = std::max(maxDistance, minD);
        // With minDistance 1, a source 4 m away gets 0.25; at blend 0.5 the factor below becomes
        // 0.625.
        float attenuation = dist <= minD ? 1.0f : minD / std::min(dist, maxD);  // inverse distance rolloff
        gain *= math::Lerp(1.0f, attenuation, blend);
        // The offset is turned into the listener's own axes, so pan is -1 at its left and 1 at its
        // right. At almost zero distance there is no direction, and the sound stays centred.
        if (dist > 1e-4f) pan = std::clamp(glm::dot(glm::inverse(listener.rotation) * d, math::kRight) / dist, -1.0f, 1.0f) * blend;
    }
    // Only the far side is lowered: gain 0.8 with pan 0.5 gives 0.4 left and 0.8 right.
    p.gainLeft = gain * (pan > 0 ? 1 - pan : 1.0f);
    p.gainRight = gain * (pan < 0 ? 1 + pan : 1.0f);
    p.pitch = EffectivePitch();
    p.loop = loops;
    p.paused = paused_;
    return p;
}

// The voice is repositioned only after an outside write to `time`; ordinary clock steps never seek
// it.
void AudioSource::SyncVoices(VoiceMixer& mixer, const ListenerPose& listener, float busGain) {
    TakeTimeWrite();
    if (playing_ && voice_) {
        if (seekPending_) mixer.Seek(voice_, position_);
        mixer.Set(voice_, Params(listener, busGain, 1, loop));
    }
    seekPending_ = false;
    for (auto& s : shots_)
        if (s.voice) mixer.Set(s.voice, Params(listener, busGain, s.volumeScale, false));
}

namespace {
const TypeRegistrar registrar(kAudioTypes, "AudioSource", [](TypeRegistry& r) {
    r.Enum<AudioBus>("AudioBus", {{"Effects", int(AudioBus::Effects)}, {"Music", int(AudioBus::Music)},
                                  {"Voice", int(AudioBus::Voice)}, {"UI", int(AudioBus::UI)}});
    // PlayOneShot goes through a lambda because a member pointer would not carry the default
    // volumeScale.
    r.Component<AudioSource>("AudioSource")
            .Field("clip", &AudioSource::clip)
            .Field("volume", &AudioSource::volume)
            .Field("pitch", &AudioSource::pitch)
            .Field("loop", &AudioSource::loop)
            .Field("spatialBlend", &AudioSource::spatialBlend)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("mute", &AudioSource::mute)
            .Field("minDistance", &AudioSource::minDistance)
            .Field("maxDistance", &AudioSource::maxDistance)
            .Field("time", &AudioSource::time)
            .Field("bus", &AudioSource::bus)
            .Method("Play", &AudioSource::Play)
            .Method("Stop", &AudioSource::Stop)
            .Method("Pause", &AudioSource::Pause)
            .Method("UnPause", &AudioSource::UnPause)
            .Call<AssetRef<AudioClip>>("PlayOneShot", [](AudioSource& s, AssetRef<AudioClip> c) { s.PlayOneShot(c); });
});
}  // namespace

}  // namespace engine
