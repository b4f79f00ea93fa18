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
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

class Routine {
public:
    struct promise_type {
        uint32_t slot = UINT32_MAX;
        uint32_t gen = 0;  // the slot's generation when this routine took it
        std::exception_ptr error;
        // Frames come from a pool so that many small routines sit close together in memory.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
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
    inline void await_suspend(Routine::Handle h) const;  // defined below: the hot path stays inline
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
// not yet due cost nothing per frame.
class RoutineScheduler {
public:
    RoutineScheduler();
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
    }
    void RunFrame(long frame, double time, double realtime);  // next-frame, timed and polled waits
    void RunFixedStep();
    void RunEndOfFrame();
    void Clear();  // destroys every routine (engine shutdown)

    // Used by the awaitables.
    void WaitNextFrame(uint32_t slot, uint32_t gen) { nextFrame_.push_back(Key{slot, gen}); }
    void WaitSeconds(uint32_t slot, float seconds, bool realtime);
    void WaitUntil(uint32_t slot, std::function<bool()> pred);
    void WaitFixed(uint32_t slot);
    void WaitEndOfFrame(uint32_t slot);
    bool StartChild(uint32_t parentSlot, Routine::Handle child);

private:
    struct Slot {
        Routine::Handle h;
        Component* owner = nullptr;
        uint32_t gen = 1;
        uint32_t parent = UINT32_MAX;
        bool inUse = false;
        bool running = false;
        bool killed = false;
        bool waitingChild = false;
    };
    struct Key {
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
    void Free(uint32_t slot);
    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    bool Live(const Key& k) const { return k.slot < slots_.size() && slots_[k.slot].inUse && slots_[k.slot].gen == k.gen; }
    Key KeyOf(uint32_t slot) const { return {slot, slots_[slot].gen}; }
    void InsertTimer(std::deque<Timer>& q, Timer t);
    void RunTimers(std::deque<Timer>& q, long frame, double now);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Key> nextFrame_, nextFrameRun_;  // waiting for the next frame / runnable this frame
    std::vector<Key> fixed_, fixedRun_, endFrame_, endFrameRun_;
    std::deque<Timer> scaled_, real_;
    std::vector<Poll> polls_, pollsRun_;
    std::vector<Timer> deferred_;
    uint64_t seq_ = 0;
    long frame_ = 0;
    static inline RoutineScheduler* current_ = nullptr;
};

inline void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current().WaitNextFrame(h.promise().slot, h.promise().gen);
}

}  // namespace engine
