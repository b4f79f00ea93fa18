#pragma once
// Ratios against a floor from one run. The floor and the measured work run alternately, a block
// of calls each, for as long as the benchmark runs (A B A B), so a machine that slows down or
// speeds up mid-run moves both alike, and no benchmark needs another to have run first (a
// --benchmark_filter or a reordering cannot break a ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench {

// Calls floor() `block` times, then work() `block` times, per benchmark iteration. Reports
// "<unit>" (the work per call, in units of unitNs nanoseconds), "floor_<unit>" and x_floor =
// work / floor.
template <class Floor, class Work>
void Interleaved(benchmark::State& state, int block, const char* unit, double unitNs, Floor&& floor, Work&& work) {
    using Clock = std::chrono::steady_clock;
    double floorNs = 0, workNs = 0;
    long calls = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < block; ++i) floor();
        const auto t1 = Clock::now();
        for (int i = 0; i < block; ++i) work();
        const auto t2 = Clock::now();
        floorNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        workNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        calls += block;
    }
    if (calls == 0) return;
    state.counters[std::string("floor_") + unit] = floorNs / double(calls) / unitNs;
    state.counters[unit] = workNs / double(calls) / unitNs;
    if (floorNs > 0) state.counters["x_floor"] = workNs / floorNs;
}

// The same for work whose calls need untimed set-up around them (a queue drained, a file
// removed): each of floor and work returns the nanoseconds of its own timed part.
template <class Floor, class Work>
void InterleavedTimed(benchmark::State& state, const char* unit, double unitNs, Floor&& floor, Work&& work) {
    double floorNs = 0, workNs = 0;
    long calls = 0;
    for (auto _ : state) {
        floorNs += floor();
        workNs += work();
        ++calls;
    }
    if (calls == 0) return;
    state.counters[std::string("floor_") + unit] = floorNs / double(calls) / unitNs;
    state.counters[unit] = workNs / double(calls) / unitNs;
    if (floorNs > 0) state.counters["x_floor"] = workNs / floorNs;
}

// Nanoseconds that fn takes.
template <class Fn>
double TimeNs(Fn&& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
