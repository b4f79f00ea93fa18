/*
 * Posts work to the engine's main-thread queue, from workers and from the main thread, and runs
 * frames to see when it is carried out. Posted items wait until engine.Frame drains them, which is
 * also when their owners are checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"

using namespace engine;

namespace {

class MainThreadHandOff : public ::testing::Test {
protected:
    Engine engine;
    // Bound to the engine member, which must stay declared above it so that it is built first.
    MainThreadQueue& queue = MainThreadQueue::Of(engine);
};

}  // namespace

TEST_F(MainThreadHandOff, WorkPostedFromAWorkerRunsOnTheMainThreadAtTheNextFrameInOrder) {
    const auto mainId = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            queue.Post([&, i] {
                order.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
            });
    });
    // Joining before the check means all three items are already queued, so the empty list shows
    // that they wait for the frame.
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the frame's hand-off";
    engine.Frame(1.0f / 60);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (auto id : ranOn) EXPECT_EQ(id, mainId);
    EXPECT_EQ(queue.mainThreadId(), mainId);
}

TEST_F(MainThreadHandOff, WorkOwnedByADestroyedObjectOrAnExpiredTokenIsDropped) {
    GameObject* go = engine.CreateGameObject("Controller");
    auto token = std::make_shared<int>(0);
    int ran = 0;
    // The token is captured weakly. A shared copy in the worker would keep it alive past the
    // reset.
    std::thread worker([&, owner = Ref<Object>(go), weak = std::weak_ptr<const void>(token)] {
        queue.Post(owner, [&] { ++ran; });
        queue.Post(weak, [&] { ++ran; });
        queue.Post([&] { ++ran; });
    });
    worker.join();
    // The owners go away after posting, so a check made only in Post would let these items run.
    engine.DestroyImmediate(go);
    token.reset();
    engine.Frame(1.0f / 60);
    EXPECT_EQ(ran, 1) << "only the unguarded item runs";
}

TEST_F(MainThreadHandOff, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    int second = 0;
    queue.Post([&] { queue.Post([&] { ++second; }); });
    engine.Frame(1.0f / 60);
    EXPECT_EQ(second, 0);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(second, 1);
}

TEST_F(MainThreadHandOff, AThrowingItemIsLoggedAndTheRestStillRun) {
    LogCapture log;
    int ran = 0;
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { ++ran; });
    engine.Frame(1.0f / 60);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Contains("[error] main-thread work: boom"));
}

TEST_F(MainThreadHandOff, ManyThreadsPostingAtOnceLoseNothing) {
    std::atomic<int> posted{0};
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                // A plain int is enough here, because the items run inside Frame on this thread
                // and not on the posters.
                queue.Post([&] { ++ran; });
                ++posted;
            }
        });
    for (int f = 0; f < 5; ++f) engine.Frame(1.0f / 60);  // drains race with the posters
    for (auto& t : threads) t.join();
    // Picks up whatever was posted after the fifth drain, making 4 * 500 = 2000.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(ran, 2000);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(MainThreadPosterAfterShutdown, PostsToAQueueThatIsGoneAreDropped) {
    MainThreadPoster poster;
    int ran = 0;
    {
        Engine engine;
        poster = MainThreadQueue::Of(engine).poster();
    }
    // The engine and its queue ended with the block above, and the poster must notice that without
    // touching them.
    poster.Post([&] { ++ran; });  // a worker that outlives the engine
    EXPECT_EQ(ran, 0);
}
