// Save-file speed and memory: the default record through the file format and back, decoding
// valid files of growing size, and rejecting hostile megabytes. Each benchmark measures its floor
// right before and after its own timing (the machine's load changes) and reports its time as a
// multiple of it (x_floor); decoders also report their peak heap use per input byte
// (peak_per_byte), counted by a replaced operator new in one run outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameDataGraph.h"
#include "tests/fuzz/CountingNew.h"
#include "tests/fuzz/NrbfStreams.h"

using namespace engine;
using namespace game;

namespace {

constexpr size_t kMiB = 1u << 20;

double NowNs() {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ns per call of fn, over about 20 ms.
double TimePerCall(const std::function<void()>& fn) {
    fn();
    size_t calls = 0;
    const double start = NowNs();
    double now = start;
    while (now - start < 2e7) {
        for (int i = 0; i < 8; ++i) fn();
        calls += 8;
        now = NowNs();
    }
    return (now - start) / double(calls);
}

// Times the benchmark's loop between two measurements of its floor.
class Timed {
public:
    Timed(benchmark::State& state, std::function<void()> floor) : state_(state), floor_(std::move(floor)) {
        floorNs_ = TimePerCall(floor_);
        start_ = NowNs();
    }
    ~Timed() {
        const double perIter = (NowNs() - start_) / double(state_.iterations());
        const double floorNs = (floorNs_ + TimePerCall(floor_)) / 2;
        state_.counters["us"] = perIter / 1e3;
        state_.counters["floor_us"] = floorNs / 1e3;
        state_.counters["x_floor"] = perIter / floorNs;
    }

private:
    benchmark::State& state_;
    std::function<void()> floor_;
    double floorNs_ = 0, start_ = 0;
};

// Floor of the record benchmarks: copying the default record in memory.
std::function<void()> CopyRecord() {
    auto d = std::make_shared<GameData>();
    return [d] {
        GameData copy = *d;
        benchmark::DoNotOptimize(copy);
    };
}
// Floor of the file benchmarks: copying the file's bytes, the least reading it costs.
std::function<void()> CopyBytes(size_t n) {
    auto src = std::make_shared<std::vector<uint8_t>>(n, 0x5a), dst = std::make_shared<std::vector<uint8_t>>(n);
    return [src, dst] {
        std::memcpy(dst->data(), src->data(), src->size());
        benchmark::DoNotOptimize(dst->data());
        benchmark::ClobberMemory();
    };
}

size_t PeakHeap(const std::function<void()>& fn) {
    counting_new::Window heap;
    fn();
    return heap.Peak();
}

// A record whose file is about `bytes` long: the default one with a long episode of levels.
GameData RecordOfSize(size_t bytes) {
    auto make = [](int levels) {
        GameData d;
        EpisodeData e(levels, true);
        for (int i = 0; i < levels; ++i) e.m_LevelData[size_t(i)] = LevelData("Level" + std::to_string(i + 1), i % 3 == 0);
        d.m_EpisodeData.push_back(std::move(e));
        return d;
    };
    const size_t perThousand = nrbf::Encode(GameDataToGraph(make(1000))).size();
    return make(int(double(bytes) / double(perThousand) * 1000));
}
std::vector<uint8_t> FileOfSize(size_t bytes) { return nrbf::Encode(GameDataToGraph(RecordOfSize(bytes))); }

// ---- the default record ---------------------------------------------------------------------

void BM_EncodeDecodeDefaultRecord(benchmark::State& state) {
    const GameData d;
    std::string error;
    Timed timed(state, CopyRecord());
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = nrbf::Encode(GameDataToGraph(d));
        nrbf::Graph g;
        if (!nrbf::Decode(bytes, g, error)) state.SkipWithError(error.c_str());
        GameData back;
        if (GameDataFromGraph(g, back, error) != GraphRead::Ok) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_EncodeDecodeDefaultRecord);

void BM_EncodeDefaultRecord(benchmark::State& state) {
    const GameData d;
    Timed timed(state, CopyRecord());
    for (auto _ : state) benchmark::DoNotOptimize(nrbf::Encode(GameDataToGraph(d)));
}
BENCHMARK(BM_EncodeDefaultRecord);

void BM_DecodeDefaultRecord(benchmark::State& state) {
    const std::vector<uint8_t> bytes = nrbf::Encode(GameDataToGraph(GameData()));
    std::string error;
    Timed timed(state, CopyRecord());
    for (auto _ : state) {
        nrbf::Graph g;
        nrbf::Decode(bytes, g, error);
        GameData back;
        GameDataFromGraph(g, back, error);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_DecodeDefaultRecord);

// ---- valid files of growing size ------------------------------------------------------------

// Decoding alone, then decoding and mapping onto the record (what loading the file does).
void DecodeValid(benchmark::State& state, bool map) {
    const std::vector<uint8_t> bytes = FileOfSize(size_t(state.range(0)));
    std::string error;
    auto load = [&] {
        nrbf::Graph g;
        if (!nrbf::Decode(bytes, g, error)) state.SkipWithError(error.c_str());
        if (map) {
            GameData back;
            if (GameDataFromGraph(g, back, error) != GraphRead::Ok) state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(back);
        }
    };
    const size_t peak = PeakHeap(load);
    {
        Timed timed(state, CopyBytes(bytes.size()));
        for (auto _ : state) load();
    }
    state.counters["ns_per_byte"] = state.counters["us"] * 1e3 / double(bytes.size());
    state.counters["peak_per_byte"] = double(peak) / double(bytes.size());
    state.counters["file_KiB"] = double(bytes.size()) / 1024;
}
void BM_DecodeValidFile(benchmark::State& state) { DecodeValid(state, false); }
void BM_LoadValidFile(benchmark::State& state) { DecodeValid(state, true); }
BENCHMARK(BM_DecodeValidFile)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadValidFile)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// ---- hostile megabytes ----------------------------------------------------------------------

void RejectHostile(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    std::string error;
    auto reject = [&] {
        nrbf::Graph g;
        if (nrbf::Decode(bytes, g, error)) state.SkipWithError("a hostile stream was accepted");
    };
    const size_t peak = PeakHeap(reject);
    {
        Timed timed(state, CopyBytes(bytes.size()));
        for (auto _ : state) reject();
    }
    state.counters["peak_per_byte"] = double(peak) / double(bytes.size());
    state.counters["peak_KiB"] = double(peak) / 1024;
    state.SetLabel(error.substr(0, 60));
}
void BM_RejectNestedHugeArrays(benchmark::State& s) { RejectHostile(s, nrbf_streams::NestedArrays(kMiB, 1 << 22)); }
void BM_RejectDeepNesting(benchmark::State& s) { RejectHostile(s, nrbf_streams::NestedArrays(kMiB, 2)); }
void BM_RejectRepeatedMetadata(benchmark::State& s) { RejectHostile(s, nrbf_streams::RepeatedMetadata(kMiB)); }
void BM_RejectNullRuns(benchmark::State& s) { RejectHostile(s, nrbf_streams::NullRuns(kMiB)); }
void BM_RejectHugeString(benchmark::State& s) { RejectHostile(s, nrbf_streams::HugeString(kMiB)); }
void BM_RejectTruncatedValidFile(benchmark::State& s) {
    std::vector<uint8_t> bytes = FileOfSize(kMiB);
    bytes.resize(bytes.size() - 1);  // everything decodes until the very last byte
    RejectHostile(s, bytes);
}
BENCHMARK(BM_RejectNestedHugeArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejectDeepNesting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejectRepeatedMetadata)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejectNullRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejectHugeString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejectTruncatedValidFile)->Unit(benchmark::kMillisecond);

}  // namespace
