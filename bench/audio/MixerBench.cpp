// The device callback's cost: mixing 32 playing voices into one 1024-frame buffer, against a floor
// that only converts and adds the same samples (no resampling, gains or locking).
#include <benchmark/benchmark.h>

#include <vector>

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

void Floor_ConvertAndAdd(benchmark::State& state) {
    auto clip = Noise(48000);
    std::vector<float> out(2 * kFrames);
    size_t offset = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            const int16_t* d = clip->data() + offset;
            for (int i = 0; i < kFrames; ++i) {
                float x = d[i] * (1.0f / 32768);
                out[2 * size_t(i)] += x;
                out[2 * size_t(i) + 1] += x;
            }
        }
        // The modulus is 48000 - 1024 = 46976, so the highest possible read is 46975 + 1023 =
        // 47998, inside the clip.
        offset = (offset + kFrames) % (clip->samples() - kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVoices * kFrames);
}
BENCHMARK(Floor_ConvertAndAdd);

void Mix_32Voices(benchmark::State& state) {
    engine::VoiceMixer mixer(48000);
    auto clip = Noise(int(state.range(0)));
    engine::VoiceParams p;
    // One second is about 47 buffers at 48 kHz, so voices that did not loop would run out during
    // the timing.
    p.loop = true;
    p.gainLeft = 0.7f;
    p.gainRight = 0.3f;
    for (int v = 0; v < kVoices; ++v) mixer.Start(clip, p, v * 0.01);
    std::vector<float> out(2 * kFrames);
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVoices * kFrames);
}
BENCHMARK(Mix_32Voices)->Arg(48000)->Arg(44100);  // same rate, and resampled

}  // namespace
