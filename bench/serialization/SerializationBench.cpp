// Save-file speed and memory: the default record through the file format and back, decoding
// valid files of growing size, rejecting hostile megabytes, and writing the save file to disk.
// Each benchmark runs its floor interleaved with its own work (bench/common/Interleaved.h) and
// reports its time as a multiple of it (x_floor); the name says what the floor is: an ingredient
// (copying the record or the bytes, the least the work can cost) or the same work done bare (one
// write and fsync of the same bytes). Decoders also report their peak heap use per input byte
// (peak_per_byte), counted by a replaced operator new in one run outside the timing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "bench/common/Interleaved.h"
#include "engine/core/Engine.h"
#include "engine/platform/DataDir.h"
#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameDataGraph.h"
#include "game/frontend/SaveLoadData.h"
#include "tests/fuzz/CountingNew.h"
#include "tests/fuzz/NrbfStreams.h"

using namespace engine;
using namespace game;

namespace {

constexpr size_t kMiB = 1u << 20;

// Runs floor and work interleaved, `block` calls each; counters "us", "floor_us", x_floor.
void Run(benchmark::State& state, int block, const std::function<void()>& floor, const std::function<void()>& work) {
    bench::Interleaved(state, block, "us", 1e3, floor, work);
}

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

void BM_EncodeDecodeDefaultRecord_FloorIngredientCopyRecord(benchmark::State& state) {
    const GameData d;
    std::string error;
    Run(state, 16, CopyRecord(), [&] {
        const std::vector<uint8_t> bytes = nrbf::Encode(GameDataToGraph(d));
        nrbf::Graph g;
        if (!nrbf::Decode(bytes, g, error)) state.SkipWithError(error.c_str());
        GameData back;
        if (GameDataFromGraph(g, back, error) != GraphRead::Ok) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(back);
    });
}
BENCHMARK(BM_EncodeDecodeDefaultRecord_FloorIngredientCopyRecord);

void BM_EncodeDefaultRecord_FloorIngredientCopyRecord(benchmark::State& state) {
    const GameData d;
    Run(state, 16, CopyRecord(), [&] { benchmark::DoNotOptimize(nrbf::Encode(GameDataToGraph(d))); });
}
BENCHMARK(BM_EncodeDefaultRecord_FloorIngredientCopyRecord);

void BM_DecodeDefaultRecord_FloorIngredientCopyRecord(benchmark::State& state) {
    const std::vector<uint8_t> bytes = nrbf::Encode(GameDataToGraph(GameData()));
    std::string error;
    Run(state, 16, CopyRecord(), [&] {
        nrbf::Graph g;
        nrbf::Decode(bytes, g, error);
        GameData back;
        GameDataFromGraph(g, back, error);
        benchmark::DoNotOptimize(back);
    });
}
BENCHMARK(BM_DecodeDefaultRecord_FloorIngredientCopyRecord);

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
    Run(state, 1, CopyBytes(bytes.size()), load);
    state.counters["ns_per_byte"] = double(state.counters["us"]) * 1e3 / double(bytes.size());
    state.counters["peak_per_byte"] = double(peak) / double(bytes.size());
    state.counters["file_KiB"] = double(bytes.size()) / 1024;
}
void BM_DecodeValidFile_FloorIngredientCopyBytes(benchmark::State& state) { DecodeValid(state, false); }
void BM_LoadValidFile_FloorIngredientCopyBytes(benchmark::State& state) { DecodeValid(state, true); }
BENCHMARK(BM_DecodeValidFile_FloorIngredientCopyBytes)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadValidFile_FloorIngredientCopyBytes)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// ---- hostile megabytes ----------------------------------------------------------------------

void RejectHostile(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    std::string error;
    auto reject = [&] {
        nrbf::Graph g;
        if (nrbf::Decode(bytes, g, error)) state.SkipWithError("a hostile stream was accepted");
    };
    const size_t peak = PeakHeap(reject);
    Run(state, 1, CopyBytes(bytes.size()), reject);
    state.counters["peak_per_byte"] = double(peak) / double(bytes.size());
    state.counters["peak_KiB"] = double(peak) / 1024;
    state.SetLabel(error.substr(0, 60));
}
void BM_RejectNestedHugeArrays_FloorIngredientCopyBytes(benchmark::State& s) { RejectHostile(s, nrbf_streams::NestedArrays(kMiB, 1 << 22)); }
void BM_RejectDeepNesting_FloorIngredientCopyBytes(benchmark::State& s) { RejectHostile(s, nrbf_streams::NestedArrays(kMiB, 2)); }
void BM_RejectRepeatedMetadata_FloorIngredientCopyBytes(benchmark::State& s) { RejectHostile(s, nrbf_streams::RepeatedMetadata(kMiB)); }
void BM_RejectNullRuns_FloorIngredientCopyBytes(benchmark::State& s) { RejectHostile(s, nrbf_streams::NullRuns(kMiB)); }
void BM_RejectHugeString_FloorIngredientCopyBytes(benchmark::State& s) { RejectHostile(s, nrbf_streams::HugeString(kMiB)); }
void BM_RejectTruncatedValidFile_FloorIngredientCopyBytes(benchmark::State& s) {
    std::vector<uint8_t> bytes = FileOfSize(kMiB);
    bytes.resize(bytes.size() - 1);  // everything decodes until the very last byte
    RejectHostile(s, bytes);
}
BENCHMARK(BM_RejectNestedHugeArrays_FloorIngredientCopyBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejectDeepNesting_FloorIngredientCopyBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejectRepeatedMetadata_FloorIngredientCopyBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejectNullRuns_FloorIngredientCopyBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejectHugeString_FloorIngredientCopyBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RejectTruncatedValidFile_FloorIngredientCopyBytes)->Unit(benchmark::kMillisecond);

// ---- the save file on disk ------------------------------------------------------------------

// Saving the default record to the data directory (encode, temporary file, fsync, rename, fsync of
// the directory) against one write and fsync of the same bytes to a file beside it: the same
// bytes made durable, without the atomic replacement.
void BM_SaveFileWrite_FloorWriteAndFsync(benchmark::State& state) {
    Engine engine;
    const auto dir = std::filesystem::temp_directory_path() / ("qv-savebench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    DataDir::Set(dir.string());
    const GameData d;
    const std::vector<uint8_t> bytes = nrbf::Encode(GameDataToGraph(d));
    const std::string bare = (dir / "bare.bin").string();
    bool saved = true;
    Run(
        state, 1,
        [&] {
            const int fd = ::open(bare.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0)
                state.SkipWithError("the bare write failed");
            if (fd >= 0) ::close(fd);
        },
        [&] { saved = SaveLoadData::SaveData(d) && saved; });
    if (!saved) state.SkipWithError("the save failed");
    state.counters["file_bytes"] = double(bytes.size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveFileWrite_FloorWriteAndFsync)->Unit(benchmark::kMillisecond);

}  // namespace
