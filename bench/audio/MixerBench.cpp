// The device callback's cost: mixing 32 playing voices into one 1024-frame buffer. Floor (an
// ingredient): only converting and adding the same samples (no resampling, gains or locking),
// interleaved buffer by buffer in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/Interleaved.h"

#include "engine/audio/VoiceMixer.h"

namespace {

// Two timed loops each handle 32 voices of 1024 frames per pass and count one item per voice and
// frame, so their item rates compare directly. Both take samples from the same noise generator,
// and clip generation and voice starts stay outside the timing. Output is interleaved stereo, 2048
// floats.
constexpr int kVoices = 32;
constexpr int kFrames = 1024;

std::shared_ptr<engine::AudioClip> Noise(int rate) {
    std::vector<int16_t> s(static_cast<size_t>(rate));  // one second
    uint32_t x = 1;
    // The sequence repeats exactly on each call, and the upper 16 of the 32 state bits become the
    // signed sample.
    for (auto& v : s) v = int16_t((x = x * 1664525u + 1013904223u) >> 16);
    return engine::AudioClip::FromSamples("noise", 1, rate, std::move(s));
}

// The floor's work for one buffer.
struct ConvertAndAdd {
    std::shared_ptr<engine::AudioClip> clip = Noise(48000);
    std::vector<float> out = std::vector<float>(2 * kFrames);
    size_t offset = 0;
    void Run() {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            const int16_t* d = clip->data() + offset;
            for (int i = 0; i < kFrames; ++i) {
                float x = d[i] * (1.0f / 32768);
                out[2 * size_t(i)] += x;
                out[2 * size_t(i) + 1] += x;
            }
        }
        offset = (offset + kFrames) % (clip->samples() - kFrames);
        benchmark::DoNotOptimize(out.data());
    }
};

void Mix_32Voices_FloorIngredientConvertAndAdd(benchmark::State& state) {
    engine::VoiceMixer mixer(48000);
    auto clip = Noise(int(state.range(0)));
    engine::VoiceParams p;
    p.loop = true;
    p.gainLeft = 0.7f;
    p.gainRight = 0.3f;
    for (int v = 0; v < kVoices; ++v) mixer.Start(clip, p, v * 0.01);
    std::vector<float> out(2 * kFrames);
    ConvertAndAdd floor;
    bench::Interleaved(state, 8, "us_per_buffer", 1e3, [&] { floor.Run(); },
                       [&] {
                           mixer.Mix(out.data(), kFrames);
                           benchmark::DoNotOptimize(out.data());
                       });
}
BENCHMARK(Mix_32Voices_FloorIngredientConvertAndAdd)->Arg(48000)->Arg(44100);  // same rate, and resampled

}  // namespace
