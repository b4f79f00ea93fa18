// A streamed music voice against the same music decoded in memory (the floor), interleaved buffer
// by buffer in the same run: the mixer's cost per 1024-frame buffer, with each clip's memory as a
// counter. The stream pays for decoding inside the callback and holds only the file's bytes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "bench/common/Interleaved.h"

#include "engine/audio/VoiceMixer.h"
#include "engine/audio/VorbisDecoder.h"

namespace {

constexpr int kFrames = 1024;

std::shared_ptr<engine::AudioClip> Music(bool stream) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/content/assets/audio/music_menu.ogg", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return engine::DecodeVorbis(std::move(bytes), "music_menu", stream).clip;
}

// One looping voice of a clip, mixed at 48 kHz (the music is 44.1 kHz: resampled, as in the game).
struct OneVoice {
    explicit OneVoice(std::shared_ptr<engine::AudioClip> c) : clip(std::move(c)) {
        engine::VoiceParams p;
        p.loop = true;
        mixer.Start(clip, p);
    }
    void Run() {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    std::shared_ptr<engine::AudioClip> clip;
    engine::VoiceMixer mixer{48000};
    std::vector<float> out = std::vector<float>(2 * kFrames);
};

void MixStreamedMusic_FloorDecodedMusic(benchmark::State& state) {
    auto decoded = Music(false), streamed = Music(true);
    if (!decoded || !streamed) {
        state.SkipWithError("content/assets/audio/music_menu.ogg did not decode");
        return;
    }
    OneVoice floor(decoded), work(streamed);
    bench::Interleaved(state, 8, "us_per_buffer", 1e3, [&] { floor.Run(); }, [&] { work.Run(); });
    state.counters["floor_clip_kB"] = double(decoded->memoryBytes()) / 1024;
    state.counters["clip_kB"] = double(streamed->memoryBytes()) / 1024;
}
BENCHMARK(MixStreamedMusic_FloorDecodedMusic);

}  // namespace
