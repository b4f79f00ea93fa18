// Reading the largest shipped scene (City.yaml) with our reader and with yaml-cpp. Floor: a copy
// of the text and a count of its lines — not the same work, the least any reader must do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <yaml-cpp/yaml.h>

#include "bench/common/Interleaved.h"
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

void CountLines() {
    std::string copy = SceneText();
    benchmark::DoNotOptimize(std::count(copy.begin(), copy.end(), '\n'));
}

void BM_OurReader(benchmark::State& state) {
    bench::Interleaved(state, 1, "us", 1e3, CountLines, [] { benchmark::DoNotOptimize(engine::yaml::Load(SceneText())); });
}

void BM_YamlCpp(benchmark::State& state) {
    bench::Interleaved(state, 1, "us", 1e3, CountLines, [] { benchmark::DoNotOptimize(YAML::Load(SceneText())); });
}

BENCHMARK(BM_OurReader);
BENCHMARK(BM_YamlCpp);

}  // namespace
