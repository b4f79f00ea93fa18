// A streamed music voice against the same music decoded in memory (the floor): the mixer's cost
// per 1024-frame buffer, with the clip's memory as a counter. The stream pays for decoding inside
// the callback and in exchange holds only the file's bytes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/VoiceMixer.h"
#include "engine/audio/VorbisDecoder.h"

namespace {

constexpr int kFrames = 1024;

std::shared_ptr<engine::AudioClip> Music(bool stream) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/content/assets/audio/music_menu.ogg", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return engine::DecodeVorbis(std::move(bytes), "music_menu", stream).clip;
}

void MixMusic(benchmark::State& state, bool stream) {
    auto clip = Music(stream);
    if (!clip) {
        state.SkipWithError("content/assets/audio/music_menu.ogg did not decode");
        return;
    }
    engine::VoiceMixer mixer(48000);  // the music is 44.1 kHz: resampled, as in the game
    engine::VoiceParams p;
    p.loop = true;
    mixer.Start(clip, p);
    std::vector<float> out(2 * kFrames);
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["clip_kB"] = double(clip->memoryBytes()) / 1024;
}

void Floor_MixDecodedMusic(benchmark::State& state) { MixMusic(state, false); }
BENCHMARK(Floor_MixDecodedMusic);

void MixStreamedMusic(benchmark::State& state) { MixMusic(state, true); }
BENCHMARK(MixStreamedMusic);

}  // namespace
