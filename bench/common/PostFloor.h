#pragma once
// The floor of the ad benchmarks: one post to an engine's main-thread queue (a lock and a push),
// the least a call that hands work to the SDK's thread costs.
#include "bench/common/Interleaved.h"
#include "engine/platform/MainThreadQueue.h"

namespace bench {

// One timed post; the queue is drained outside the timing every 256 posts.
struct PostFloor {
    engine::MainThreadQueue& q;
    int n = 0;
    double operator()() {
        const double ns = TimeNs([&] { q.Post([] {}); });
        if (++n % 256 == 0) q.Drain();
        return ns;
    }
};

}  // namespace bench
