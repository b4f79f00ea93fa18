#include "engine/core/Routine.h"

#include <algorithm>
#include <memory>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-6;  // float frame times summed in double: absorb rounding
}  // namespace

// Size classes of 64 bytes up to 512; larger frames use the global heap. Main thread only.
namespace {
constexpr std::size_t kClass = 64, kClasses = 8, kChunk = 64 * 1024;
struct FramePool {
    void* free[kClasses] = {};
    std::vector<std::unique_ptr<char[]>> chunks;
    char* bump = nullptr;
    std::size_t left = 0;
    void* Take(std::size_t cls) {
        if (void* p = free[cls]) {
            free[cls] = *static_cast<void**>(p);
            return p;
        }
        std::size_t bytes = (cls + 1) * kClass;
        if (left < bytes) {
            chunks.emplace_back(new char[kChunk]);
            bump = chunks.back().get();
            left = kChunk;
        }
        void* p = bump;
        bump += bytes;
        left -= bytes;
        return p;
    }
    void Give(void* p, std::size_t cls) {
        *static_cast<void**>(p) = free[cls];
        free[cls] = p;
    }
};
FramePool& Pool() {
    static FramePool pool;  // frames outlive engines only at process exit, when the pool dies last
    return pool;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (size > kClass * kClasses) return ::operator new(size);
    return Pool().Take((size - 1) / kClass);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    if (size > kClass * kClasses) return ::operator delete(p);
    Pool().Give(p, (size - 1) / kClass);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle parent) {
    return RoutineScheduler::Current().StartChild(parent.promise().slot, Release());
}

bool RoutineHandle::running() const { return RoutineScheduler::Current().Running(*this); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current().WaitSeconds(h.promise().slot, seconds, false);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current().WaitSeconds(h.promise().slot, seconds, true);
}
void WaitUntil::await_suspend(Routine::Handle h) const { RoutineScheduler::Current().WaitUntil(h.promise().slot, predicate); }
void WaitForFixedStep::await_suspend(Routine::Handle h) const { RoutineScheduler::Current().WaitFixed(h.promise().slot); }
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current().WaitEndOfFrame(h.promise().slot);
}

RoutineScheduler::RoutineScheduler() { current_ = this; }

RoutineScheduler::~RoutineScheduler() {
    Clear();
    if (current_ == this) current_ = nullptr;
}


uint32_t RoutineScheduler::Alloc(Routine::Handle h, Component* owner, uint32_t parent) {
    uint32_t s;
    if (!free_.empty()) {
        s = free_.back();
        free_.pop_back();
    } else {
        s = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& sl = slots_[s];
    sl.h = h;
    sl.owner = owner;
    sl.parent = parent;
    sl.inUse = true;
    sl.running = false;
    sl.killed = false;
    sl.waitingChild = false;
    h.promise().slot = s;
    h.promise().gen = sl.gen;
    if (owner) owner->routines_.push_back(s);
    return s;
}

void RoutineScheduler::Free(uint32_t s) {
    Slot& sl = slots_[s];
    if (sl.owner) {
        auto& v = sl.owner->routines_;
        auto it = std::find(v.begin(), v.end(), s);
        if (it != v.end()) {
            *it = v.back();
            v.pop_back();
        }
    }
    if (sl.h) sl.h.destroy();
    sl.h = {};
    sl.inUse = false;
    sl.owner = nullptr;
    ++sl.gen;
    free_.push_back(s);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    uint32_t s = Alloc(routine.Release(), owner, UINT32_MAX);
    RoutineHandle handle(s, slots_[s].gen);
    Resume(s);
    return handle;
}

bool RoutineScheduler::StartChild(uint32_t parentSlot, Routine::Handle child) {
    if (!child) return false;  // nothing to wait for: the parent goes on
    Component* owner = parentSlot < slots_.size() ? slots_[parentSlot].owner : nullptr;
    uint32_t s = Alloc(child, owner, parentSlot);
    slots_[parentSlot].waitingChild = true;
    Resume(s);
    // If the child already finished, it resumed nothing (the parent is still running); go on at once.
    if (!slots_[parentSlot].waitingChild) return false;
    return true;
}

__attribute__((always_inline)) inline void RoutineScheduler::Resume(uint32_t s) {
    Slot& sl = slots_[s];
    if (!sl.inUse || sl.killed || sl.running) return;
    sl.running = true;
    Routine::Handle h = sl.h;
    h.resume();
    // slots_ may have grown: take the slot again
    Slot& after = slots_[s];
    after.running = false;
    if (after.killed) {
        Free(s);
        return;
    }
    if (h.done()) Finish(s);
}

void RoutineScheduler::Finish(uint32_t s) {
    Slot& sl = slots_[s];
    if (sl.h.promise().error) {
        std::string what = "routine";
        if (sl.owner) what = "routine of " + sl.owner->TypeName() + " on '" + sl.owner->gameObject()->name() + "'";
        try {
            std::rethrow_exception(sl.h.promise().error);
        } catch (const std::exception& e) {
            Log::Error(what + ": " + e.what());
        } catch (...) {
            Log::Error(what + ": unknown exception");
        }
    }
    uint32_t parent = sl.parent;
    Free(s);
    if (parent != UINT32_MAX && parent < slots_.size() && slots_[parent].inUse) {
        Slot& p = slots_[parent];
        if (p.waitingChild) {
            p.waitingChild = false;
            // A parent that is mid-resume (child ended synchronously) just continues.
            if (!p.running) Resume(parent);
        }
    }
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    if (!Running(h)) return;
    Slot& sl = slots_[h.slot()];
    if (sl.running) {
        sl.killed = true;
        ++sl.gen;  // its queued waits are stale now
        return;
    }
    Free(h.slot());
}

void RoutineScheduler::StopAll(Component* owner) {
    if (!owner) return;
    std::vector<uint32_t> mine = owner->routines_;
    for (uint32_t s : mine) {
        Slot& sl = slots_[s];
        if (!sl.inUse) continue;
        if (sl.running) {
            sl.killed = true;
            ++sl.gen;
        } else {
            Free(s);
        }
    }
}

bool RoutineScheduler::Running(const RoutineHandle& h) const {
    return h.slot() < slots_.size() && slots_[h.slot()].inUse && !slots_[h.slot()].killed &&
           slots_[h.slot()].gen == h.gen();
}


void RoutineScheduler::InsertTimer(std::deque<Timer>& q, Timer t) {
    // Waits mostly arrive in due order: append is the common case.
    if (q.empty() || q.back().due <= t.due) {
        q.push_back(t);
        return;
    }
    auto it = std::upper_bound(q.begin(), q.end(), t, [](const Timer& a, const Timer& b) {
        return a.due < b.due || (a.due == b.due && a.seq < b.seq);
    });
    q.insert(it, t);
}

void RoutineScheduler::WaitSeconds(uint32_t s, float seconds, bool realtime) {
    double now = realtime ? Time::realtimeAsDouble() : Time::timeAsDouble();
    Timer t{now + double(seconds > 0 ? seconds : 0.0f), seq_++, frame_, KeyOf(s)};
    InsertTimer(realtime ? real_ : scaled_, t);
}

void RoutineScheduler::WaitUntil(uint32_t s, std::function<bool()> pred) {
    polls_.push_back({KeyOf(s), frame_, std::move(pred)});
}
void RoutineScheduler::WaitFixed(uint32_t s) { fixed_.push_back(KeyOf(s)); }
void RoutineScheduler::WaitEndOfFrame(uint32_t s) { endFrame_.push_back(KeyOf(s)); }

void RoutineScheduler::RunTimers(std::deque<Timer>& q, long frame, double now) {
    deferred_.clear();
    while (!q.empty() && q.front().due <= now + kTimeEpsilon) {
        Timer t = q.front();
        q.pop_front();
        if (!Live(t.key)) continue;
        if (t.frame >= frame) {  // began this frame: not before the next
            deferred_.push_back(t);
            continue;
        }
        Resume(t.key.slot);
    }
    for (auto& t : deferred_) InsertTimer(q, t);
}

void RoutineScheduler::RunFrame(long frame, double time, double realtime) {
    for (const Key& k : nextFrameRun_)
        if (Live(k)) Resume(k.slot);
    nextFrameRun_.clear();
    RunTimers(scaled_, frame, time);
    RunTimers(real_, frame, realtime);
    if (!polls_.empty()) {
        pollsRun_.swap(polls_);
        for (auto& p : pollsRun_) {
            if (!Live(p.key)) continue;
            bool ready = false;
            if (p.frame < frame) {
                if (!Guarded("WaitUntil predicate", [&] { ready = p.pred(); })) ready = true;
            }
            if (ready)
                Resume(p.key.slot);
            else
                polls_.push_back(std::move(p));
        }
        pollsRun_.clear();
    }
}

void RoutineScheduler::RunFixedStep() {
    if (fixed_.empty()) return;
    fixedRun_.swap(fixed_);
    for (auto& k : fixedRun_)
        if (Live(k)) Resume(k.slot);
    fixedRun_.clear();
}

void RoutineScheduler::RunEndOfFrame() {
    if (endFrame_.empty()) return;
    endFrameRun_.swap(endFrame_);
    for (auto& k : endFrameRun_)
        if (Live(k)) Resume(k.slot);
    endFrameRun_.clear();
}

void RoutineScheduler::Clear() {
    for (uint32_t s = 0; s < slots_.size(); ++s)
        if (slots_[s].inUse) {
            slots_[s].owner = nullptr;
            Free(s);
        }
    nextFrame_.clear();
    nextFrameRun_.clear();
    scaled_.clear();
    real_.clear();
    polls_.clear();
    fixed_.clear();
    endFrame_.clear();
}

}  // namespace engine
