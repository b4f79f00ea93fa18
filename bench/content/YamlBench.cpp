// Reading the largest shipped scene: our reader against yaml-cpp, with a pass over the text that
// only counts its lines as the floor. Reported as ratios to the floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <yaml-cpp/yaml.h>

#include "engine/content/Yaml.h"

namespace {

const std::string& SceneText() {
    static const std::string text = [] {
        std::ifstream in(std::string(QV_SOURCE_DIR) + "/content/scenes/City.yaml", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return text;
}

void BM_Floor_CountLines(benchmark::State& state) {
    for (auto _ : state) {
        std::string copy = SceneText();
        benchmark::DoNotOptimize(std::count(copy.begin(), copy.end(), '\n'));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SceneText().size()));
}

void BM_OurReader(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::yaml::Load(SceneText()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SceneText().size()));
}

void BM_YamlCpp(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(YAML::Load(SceneText()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SceneText().size()));
}

BENCHMARK(BM_Floor_CountLines);
BENCHMARK(BM_OurReader);
BENCHMARK(BM_YamlCpp);

}  // namespace
