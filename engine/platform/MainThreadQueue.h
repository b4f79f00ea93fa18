#pragma once
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

namespace detail {
struct MainThreadInbox;
}

// A copyable handle for other threads: posts made after the queue is gone are dropped.
class MainThreadPoster {
public:
    MainThreadPoster() = default;
    void Post(std::function<void()> fn) const;
    // Dropped on the main thread if owner is null or destroyed by then. Make the Ref on the main thread.
    void Post(Ref<Object> owner, std::function<void()> fn) const;
    // Dropped if every shared owner of the token has let go by then.
    void Post(std::weak_ptr<const void> token, std::function<void()> fn) const;
    explicit operator bool() const { return bool(inbox_); }

private:
    friend class MainThreadQueue;
    explicit MainThreadPoster(std::shared_ptr<detail::MainThreadInbox> inbox) : inbox_(std::move(inbox)) {}
    std::shared_ptr<detail::MainThreadInbox> inbox_;
};

// Work handed to the main thread from any thread. Drained once per frame at the start of the
// input phase (order -100), in posting order; work posted while draining runs next frame.
// Each item runs inside the error guard.
class MainThreadQueue : public EngineService {
public:
    static constexpr int kDrainOrder = -100;  // within FramePhase::Input

    explicit MainThreadQueue(Engine& engine);  // the constructing thread is the main thread
    ~MainThreadQueue() override;
    // The engine's queue, installed on first use (main thread).
    static MainThreadQueue& Of(Engine& engine);

    // Any thread.
    void Post(std::function<void()> fn) { poster_.Post(std::move(fn)); }
    void Post(Ref<Object> owner, std::function<void()> fn) { poster_.Post(std::move(owner), std::move(fn)); }
    void Post(std::weak_ptr<const void> token, std::function<void()> fn) { poster_.Post(std::move(token), std::move(fn)); }
    const MainThreadPoster& poster() const { return poster_; }
    size_t pending() const;

    // Main thread. Runs what was posted before the call; returns how many ran (dropped ones excluded).
    size_t Drain();
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
    std::thread::id mainThreadId() const { return mainThread_; }

private:
    Engine& engine_;
    int hook_ = 0;
    std::thread::id mainThread_;
    MainThreadPoster poster_;
};

inline void InstallMainThreadQueue(Engine& engine) { MainThreadQueue::Of(engine); }

}  // namespace engine
