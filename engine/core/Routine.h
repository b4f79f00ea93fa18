#pragma once
// Routines: C++20 coroutines owned by a component and advanced by the engine between frames.
//   co_await NextFrame{};                 resume next frame
//   co_await WaitForSeconds{t};           t seconds of scaled time (0: next frame)
//   co_await WaitForSecondsRealtime{t};   t seconds of real (unscaled) time
//   co_await WaitUntil{pred};             polled once per frame after Update
//   co_await WaitForFixedStep{};          after the next fixed step's FixedUpdate
//   co_await WaitForEndOfFrame{};         at the end of this frame
//   co_await OtherRoutine(...);           runs it under the same owner; resumes when it ends
// A wait never resumes in the frame it began, except WaitForEndOfFrame and WaitForFixedStep.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"

namespace engine {

class Component;
class RoutineScheduler;

class Routine {
public:
    // Eight bytes, so that a small routine's whole frame is 48 bytes: the due loop streams through
    // frames, and the fewer cache lines they take the better. An exception escaping the routine is
    // kept by the scheduler (Fail), not here.
    struct promise_type {
        uint32_t slot = UINT32_MAX;
        bool running = false;  // mid-step: stopping it is deferred until the step returns
        // Frames come from a pool so that many small routines sit close together in memory.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return bool(h_); }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Identifies a started routine; stale once it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(uint32_t slot, uint32_t gen) : slot_(slot), gen_(gen) {}
    bool running() const;
    explicit operator bool() const { return running(); }
    uint32_t slot() const { return slot_; }
    uint32_t gen() const { return gen_; }

private:
    uint32_t slot_ = UINT32_MAX;
    uint32_t gen_ = 0;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    // The hot path: only counts itself; the scheduler queues the routine when its step returns.
    inline void await_suspend(Routine::Handle) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitForFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Owns every running routine. Waits are kept in queues ordered by due time, so routines that are
// not yet due cost nothing per frame. Routines of an object that is deactivated or destroyed are
// stopped right then (StopAll), so resuming one needs no owner check.
//
// The next-frame queue is the hot one (see RunNextFrame). Its entries carry the coroutine handle
// with the slot and generation, so resuming a due routine touches only the queue and the routine's
// own frame:
//  - awaiting NextFrame only counts itself (events_); the scheduler queues the routine after its step;
//  - an entry's generation is checked (against gens_, 4 bytes a slot) only once a routine that may
//    be queued has been freed since the queue began filling (stops_ against the queue's epoch);
//  - a routine that awaits NextFrame again keeps its place: the queue is compacted in place and
//    becomes the next one, so a frame where every routine waits again writes nothing to it. If
//    something else begins a next-frame wait meanwhile, the survivors so far are moved ahead of
//    it: routines always resume in the order they began waiting.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock);  // timed waits count on the owning engine's clock
    ~RoutineScheduler();
    static RoutineScheduler& Current() { return *current_; }

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& h);
    void StopAll(Component* owner);
    bool Running(const RoutineHandle& h) const;
    size_t liveCount() const { return slots_.size() - free_.size(); }

    // Waits that began in the last frame become runnable; those that begin now wait for the next.
    void BeginFrame(long frame) {
        frame_ = frame;
        nextFrameRun_.swap(nextFrame_);
        std::swap(nextFrameRunEpoch_, nextFrameEpoch_);
        if (nextFrame_.empty()) nextFrameEpoch_ = stops_;
    }
    void RunFrame(long frame, double time, double realtime);  // next-frame, timed and polled waits
    void RunFixedStep();
    void RunEndOfFrame();
    void Clear();  // destroys every routine (engine shutdown)

    // Used by the awaitables (NextFrame needs none: see events_).
    void WaitSeconds(uint32_t slot, float seconds, bool realtime);
    void WaitUntil(uint32_t slot, std::function<bool()> pred);
    void WaitFixed(uint32_t slot);
    void WaitEndOfFrame(uint32_t slot);
    bool StartChild(uint32_t parentSlot, Routine::Handle child);
    void Fail(uint32_t slot, std::exception_ptr error);  // an exception escaped the routine's step

private:
    friend struct NextFrame;
    friend class Engine;  // points current_ at the current engine's scheduler
    struct Slot {
        Routine::Handle h;
        Component* owner = nullptr;
        uint32_t parent = UINT32_MAX;
        uint32_t parentGen = 0;   // the parent's generation when this child started
        uint32_t ownerIndex = 0;  // position in owner->routines_
        bool inUse = false;
        bool killed = false;  // stopped while running: freed when its step returns
        bool waitingChild = false;
    };
    struct Key {
        uint32_t slot, gen;
    };
    struct Due {  // a routine waiting for the next frame
        Routine::Handle h;
        uint32_t slot, gen;
    };
    struct Timer {
        double due;
        uint64_t seq;
        long frame;
        Key key;
    };
    struct Poll {
        Key key;
        long frame;
        std::function<bool()> pred;
    };

    uint32_t Alloc(Routine::Handle h, Component* owner, uint32_t parent);
    void Detach(uint32_t slot);  // from its owner's list
    void Free(uint32_t slot);
    void Kill(uint32_t slot);
    bool IsRunning(uint32_t slot) const {
        return slots_[slot].h.promise().running || (stepping_ && stepping_->slot == slot);
    }
    void Resume(uint32_t slot);
    void Step(Routine::Handle h, uint32_t slot, uint32_t gen);
    void AfterStep(Routine::Handle h, uint32_t slot, uint32_t gen, bool nextFrame);
    void RunNextFrame();
    Due* KeepCompacting(Due* out, Due* p, bool nextFrame);
    void Queue(const Due& d) {
        nextFrame_.push_back(d);
        events_ += kChange;
    }
    void Finish(uint32_t slot);
    bool Live(uint32_t slot, uint32_t gen) const { return slot < gens_.size() && gens_[slot] == gen; }
    bool Live(const Key& k) const { return Live(k.slot, k.gen); }
    Key KeyOf(uint32_t slot) const { return {slot, gens_[slot]}; }
    void InsertTimer(std::deque<Timer>& q, Timer t);
    void RunTimers(std::deque<Timer>& q, long frame, double now);

    std::vector<Slot> slots_;
    // Generation of each slot: bumped when its routine is stopped or freed, so it matches only the
    // waits of the routine that holds the slot now. Apart from slots_ to keep the check small.
    std::vector<uint32_t> gens_;
    std::vector<uint32_t> free_;
    std::vector<Due> nextFrame_, nextFrameRun_;  // waiting for the next frame / runnable this frame
    // Counts frees of routines that may have a next-frame entry: a queue filled since then holds no
    // stale entry.
    uint64_t stops_ = 0;
    uint64_t nextFrameEpoch_ = 0, nextFrameRunEpoch_ = 0;  // stops_ when each queue was last empty
    const Due* stepping_ = nullptr;  // the due loop's routine mid-step (its promise is not marked)
    bool inRunNextFrame_ = false;
    std::vector<Key> fixed_, fixedRun_, endFrame_, endFrameRun_;
    std::deque<Timer> scaled_, real_;
    std::vector<Poll> polls_, pollsRun_;
    std::vector<Timer> deferred_;
    std::vector<std::pair<uint32_t, std::exception_ptr>> errors_;  // by slot: routines that threw, until they end
    uint64_t seq_ = 0;
    long frame_ = 0;
    const Clock& clock_;
    static inline RoutineScheduler* current_ = nullptr;
    // Low half: NextFrame awaits so far. High half: changes, i.e. stops, frees and next-frame waits
    // queued by the scheduler. The due loop compares the whole word once per step: it moved by
    // exactly one if the step awaited NextFrame and nothing else happened meanwhile. A step started
    // from inside another one puts the low half back afterwards, so that the outer step's count is
    // its own routine's. Static: the await touches nothing but this (no scheduler lookup).
    static inline uint64_t events_ = 0;
    static constexpr uint64_t kChange = uint64_t(1) << 32;
    static uint32_t Awaits(uint64_t events) { return uint32_t(events); }
};

inline void NextFrame::await_suspend(Routine::Handle) const noexcept { ++RoutineScheduler::events_; }

}  // namespace engine
