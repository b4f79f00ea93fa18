/*
 * Builds sound clips in two forms: decoded samples held in memory, or encoded bytes with a
 * function that opens a decoding cursor. Both factories fill in a new clip completely before
 * returning it, and both replace a bad format with a usable one where asserts are compiled out.
 */
#include "engine/audio/AudioClip.h"

#include <cassert>

#include "engine/audio/AudioModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples) {
    assert((channels == 1 || channels == 2) && frequency > 0 && "bad clip format");
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = channels == 2 ? 2 : 1;
    clip->frequency_ = frequency > 0 ? frequency : 44100;
    // Whole frames only: five stereo values make two frames, and the resize below drops the fifth,
    // so the data length stays frames times channels.
    clip->frames_ = samples.size() / size_t(clip->channels_);
    samples.resize(clip->frames_ * size_t(clip->channels_));
    clip->data_ = std::move(samples);
    clip->setTypeInfo(TypeRegistry::Get().Find(typeid(AudioClip)));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Streamed(std::string name, int channels, int frequency, size_t frames,
                                               std::vector<uint8_t> encoded, StreamOpener open) {
    assert((channels == 1 || channels == 2) && frequency > 0 && open && "bad streamed clip");
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = channels == 2 ? 2 : 1;
    clip->frequency_ = frequency > 0 ? frequency : 44100;
    // Without an opener nothing could be decoded, so the clip counts as empty whatever length was
    // passed.
    clip->frames_ = open ? frames : 0;
    clip->encoded_ = std::move(encoded);
    clip->open_ = open;
    clip->setTypeInfo(TypeRegistry::Get().Find(typeid(AudioClip)));
    return clip;
}

namespace {
const TypeRegistrar registrar(kAudioTypes, "AudioClip", [](TypeRegistry& r) {
    r.Asset<AudioClip>("AudioClip");
});
}  // namespace

}  // namespace engine
