#pragma once
// Shared reporting: every benchmark reports milliseconds per frame and, once its floor has run,
// its time as a multiple of that floor (x_floor).
#include <benchmark/benchmark.h>

#include <chrono>

namespace uibench {

struct Stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double Ns() const { return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count(); }
};

inline void Report(benchmark::State& state, const Stopwatch& sw, double floorNs) {
    const double perIter = sw.Ns() / double(state.iterations());
    state.counters["ms_per_frame"] = perIter / 1e6;
    if (floorNs > 0) state.counters["x_floor"] = perIter / floorNs;
}

}  // namespace uibench
