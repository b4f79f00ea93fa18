/*
 * Carries closures from other threads to the main thread. Posters push items into a shared inbox
 * guarded by its mutex, and a hook in the input phase drains it, running the items in posting
 * order. Posters share ownership of the inbox, so one that outlives the queue finds it closed and
 * its work is discarded.
 */
#include "engine/platform/MainThreadQueue.h"

#include <cassert>
#include <mutex>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {
namespace detail {

// The guard kind is stored because an empty owner or token alone would not tell unguarded work
// from work whose owner has died.
struct MainThreadItem {
    enum class Guard { None, Owner, Token } guard = Guard::None;
    std::function<void()> fn;
    Ref<Object> owner;
    std::weak_ptr<const void> token;
};

struct MainThreadInbox {
    std::mutex mutex;
    std::vector<MainThreadItem> items;
    bool closed = false;

    void Push(MainThreadItem item) {
        if (!item.fn) return;
        std::lock_guard lock(mutex);
        // Once closed, the item is destroyed as a parameter, after the lock is released, so its
        // closure's destructors never run under the mutex.
        if (!closed) items.push_back(std::move(item));
    }
};

}  // namespace detail

void MainThreadPoster::Post(std::function<void()> fn) const {
    if (inbox_) inbox_->Push({detail::MainThreadItem::Guard::None, std::move(fn), {}, {}});
}

void MainThreadPoster::Post(Ref<Object> owner, std::function<void()> fn) const {
    if (inbox_) inbox_->Push({detail::MainThreadItem::Guard::Owner, std::move(fn), std::move(owner), {}});
}

void MainThreadPoster::Post(std::weak_ptr<const void> token, std::function<void()> fn) const {
    if (inbox_) inbox_->Push({detail::MainThreadItem::Guard::Token, std::move(fn), {}, std::move(token)});
}

MainThreadQueue::MainThreadQueue(Engine& engine)
    : engine_(engine), mainThread_(std::this_thread::get_id()),
      poster_(std::make_shared<detail::MainThreadInbox>()) {
    hook_ = engine.AddHook(FramePhase::Input, [this] { Drain(); }, kDrainOrder);
}

MainThreadQueue::~MainThreadQueue() {
    // The hook captures this, so it is removed before the queue goes away.
    engine_.RemoveHook(hook_);
    std::vector<detail::MainThreadItem> dropped;
    {
        std::lock_guard lock(poster_.inbox_->mutex);
        poster_.inbox_->closed = true;
        dropped.swap(poster_.inbox_->items);
    }
    // dropped work (and what its closures own) is released here, outside the lock
}

// The first call builds the queue and records the calling thread as the main thread, so it must
// come from the thread that will drain.
MainThreadQueue& MainThreadQueue::Of(Engine& engine) {
    if (auto* q = engine.GetService<MainThreadQueue>()) return *q;
    return engine.AddService<MainThreadQueue>(engine);
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(poster_.inbox_->mutex);
    return poster_.inbox_->items.size();
}

size_t MainThreadQueue::Drain() {
    assert(IsMainThread() && "MainThreadQueue drained off the main thread");
    std::vector<detail::MainThreadItem> batch;
    {
        std::lock_guard lock(poster_.inbox_->mutex);
        // Swapping the batch out lets the work run without the lock: a closure can post again
        // without deadlock, and that item waits for the next drain.
        batch.swap(poster_.inbox_->items);
    }
    size_t ran = 0;
    for (auto& item : batch) {
        using G = detail::MainThreadItem::Guard;
        // Guards are tested just before each item runs, so work that destroys an owner also
        // cancels that owner's later items in the same batch. Skipped items are not counted.
        if (item.guard == G::Owner && !item.owner) continue;  // its component or object is gone
        if (item.guard == G::Token && item.token.expired()) continue;
        Guarded("main-thread work", item.fn);
        ++ran;
    }
    return ran;
}

}  // namespace engine
