#include "engine/core/Routine.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"



namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-6;  // float frame times summed in double: absorb rounding
}  // namespace

// Size classes of 16 bytes up to 512; larger frames use the global heap. Main thread only.
// Frames are packed end to end (a 48-byte frame takes 48 bytes), so a run of routines started
// together is one dense stretch of memory for the due loop to stream through.
namespace {
constexpr std::size_t kGrain = 16, kMaxPooled = 512, kClasses = kMaxPooled / kGrain, kChunk = 64 * 1024;
struct FramePool {
    struct Chunk {
        void operator()(char* p) const { ::operator delete(p, std::align_val_t{64}); }
    };
    void* free[kClasses] = {};
    std::vector<std::unique_ptr<char, Chunk>> chunks;
    char* bump = nullptr;
    std::size_t left = 0;
    void* Take(std::size_t cls) {
        if (void* p = free[cls]) {
            free[cls] = *static_cast<void**>(p);
            return p;
        }
        std::size_t bytes = (cls + 1) * kGrain;
        if (left < bytes) {
            chunks.emplace_back(static_cast<char*>(::operator new(kChunk, std::align_val_t{64})));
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
    if (size > kMaxPooled) return ::operator new(size);
    return Pool().Take((size - 1) / kGrain);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    if (size > kMaxPooled) return ::operator delete(p);
    Pool().Give(p, (size - 1) / kGrain);
}

void Routine::promise_type::unhandled_exception() { RoutineScheduler::Current().Fail(slot, std::current_exception()); }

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

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) { current_ = this; }

RoutineScheduler::~RoutineScheduler() {
    Clear();
    if (current_ == this) current_ = nullptr;
}

// ---- slots -------------------------------------------------------------------------------------

uint32_t RoutineScheduler::Alloc(Routine::Handle h, Component* owner, uint32_t parent) {
    uint32_t s;
    if (!free_.empty()) {
        s = free_.back();
        free_.pop_back();
    } else {
        s = uint32_t(slots_.size());
        slots_.emplace_back();
        gens_.push_back(1);
    }
    Slot& sl = slots_[s];
    sl.h = h;
    sl.owner = owner;
    sl.parent = parent;
    sl.parentGen = parent != UINT32_MAX ? gens_[parent] : 0;
    sl.inUse = true;
    sl.killed = false;
    sl.waitingChild = false;
    h.promise().slot = s;
    h.promise().running = false;
    if (owner) {
        sl.ownerIndex = uint32_t(owner->routines_.size());
        owner->routines_.push_back(s);
    }
    return s;
}

void RoutineScheduler::Detach(uint32_t s) {
    Slot& sl = slots_[s];
    if (!sl.owner) return;
    auto& v = sl.owner->routines_;  // swap-remove from the owner's list
    uint32_t i = sl.ownerIndex, last = v.back();
    assert(i < v.size() && v[i] == s);
    v[i] = last;
    slots_[last].ownerIndex = i;
    v.pop_back();
    sl.owner = nullptr;
}

void RoutineScheduler::Free(uint32_t s) {
    Detach(s);
    Slot& sl = slots_[s];
    if (!errors_.empty())
        errors_.erase(std::remove_if(errors_.begin(), errors_.end(), [s](const auto& e) { return e.first == s; }),
                      errors_.end());
    Routine::Handle h = sl.h;
    // Only a routine suspended at a NextFrame can have a next-frame entry that goes stale now; one
    // that ended or was stopped mid-step has none, and leaves the next-frame queues unchecked.
    if (h && !sl.killed && !h.done()) ++stops_;
    sl.h = {};
    sl.inUse = false;
    sl.killed = false;
    ++gens_[s];
    events_ += kChange;
    free_.push_back(s);
    if (h) h.destroy();  // last: the frame's destructors may start or stop routines
}

void RoutineScheduler::Kill(uint32_t s) {
    // Its owner may be on its way out (the step destroys the object): the routine is no longer its.
    Detach(s);
    // Mid-step, it has no next-frame entry (see Free); its other waits go stale by generation.
    slots_[s].killed = true;
    ++gens_[s];
    events_ += kChange;
}

void RoutineScheduler::Fail(uint32_t s, std::exception_ptr error) {
    if (s < slots_.size()) errors_.emplace_back(s, std::move(error));
}

// ---- starting, stepping, ending ----------------------------------------------------------------

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    uint32_t s = Alloc(routine.Release(), owner, UINT32_MAX);
    RoutineHandle handle(s, gens_[s]);
    // Its first step runs now, perhaps while another engine is current: its waits come back here.
    RoutineScheduler* outer = current_;
    current_ = this;
    Resume(s);
    current_ = outer;
    return handle;
}

bool RoutineScheduler::StartChild(uint32_t parentSlot, Routine::Handle child) {
    if (!child) return false;  // nothing to wait for: the parent goes on
    if (slots_[parentSlot].killed) {  // stopped mid-step: it ends at this wait, and so does the child
        child.destroy();
        return true;
    }
    Component* owner = parentSlot < slots_.size() ? slots_[parentSlot].owner : nullptr;
    uint32_t s = Alloc(child, owner, parentSlot);
    slots_[parentSlot].waitingChild = true;
    Resume(s);
    // If the child already finished, it resumed nothing (the parent is still running); go on at once.
    if (!slots_[parentSlot].waitingChild) return false;
    return true;
}

// One step of a live, idle routine: resume it, then queue it for the NextFrame it awaits. Anything
// else (stopped during the step, ended, awaiting another wait) is AfterStep's.
__attribute__((always_inline)) inline void RoutineScheduler::Step(Routine::Handle h, uint32_t s, uint32_t gen) {
    auto& pr = h.promise();
    const uint64_t before = events_;
    pr.running = true;
    h.resume();
    pr.running = false;
    const bool nextFrame = Awaits(events_) != Awaits(before);
    // This step may be inside another: leave the outer step's count of awaits as it was.
    events_ = (events_ & ~uint64_t(0xffffffff)) | Awaits(before);
    if (nextFrame && !slots_[s].killed) [[likely]] {
        Queue(Due{h, s, gen});
        return;
    }
    AfterStep(h, s, gen, nextFrame);
}

void RoutineScheduler::AfterStep(Routine::Handle h, uint32_t s, uint32_t gen, bool nextFrame) {
    if (slots_[s].killed) {  // stopped during its step: its destruction was deferred to now
        Free(s);
        return;
    }
    if (nextFrame)
        Queue(Due{h, s, gen});
    else if (h.done())
        Finish(s);
}

void RoutineScheduler::Resume(uint32_t s) {
    const Slot& sl = slots_[s];
    if (!sl.inUse || sl.killed || IsRunning(s)) return;
    Step(sl.h, s, gens_[s]);
}

void RoutineScheduler::Finish(uint32_t s) {
    Slot& sl = slots_[s];
    std::exception_ptr error;
    for (auto& e : errors_)
        if (e.first == s) {
            error = e.second;
            break;
        }
    if (error) {
        std::string what = "routine";
        if (sl.owner) what = "routine of " + sl.owner->TypeName() + " on '" + sl.owner->gameObject()->name() + "'";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error(what + ": " + e.what());
        } catch (...) {
            Log::Error(what + ": unknown exception");
        }
    }
    uint32_t parent = sl.parent, parentGen = sl.parentGen;
    Free(s);
    // A parent stopped since (and any routine that took its slot) is not this child's to resume.
    if (parent != UINT32_MAX && Live(parent, parentGen)) {
        Slot& p = slots_[parent];
        if (p.waitingChild) {
            p.waitingChild = false;
            // A parent that is mid-resume (child ended synchronously) just continues.
            if (!IsRunning(parent)) Resume(parent);
        }
    }
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    if (!Running(h)) return;
    if (IsRunning(h.slot()))
        Kill(h.slot());
    else
        Free(h.slot());
}

void RoutineScheduler::StopAll(Component* owner) {
    if (!owner || owner->routines_.empty()) return;
    std::vector<Key> mine;  // a copy: freeing runs frame destructors, which may start or stop routines
    mine.reserve(owner->routines_.size());
    for (uint32_t s : owner->routines_) mine.push_back(KeyOf(s));
    for (const Key& k : mine) {
        if (!Live(k) || slots_[k.slot].killed || slots_[k.slot].owner != owner) continue;
        if (IsRunning(k.slot))
            Kill(k.slot);
        else
            Free(k.slot);
    }
}

bool RoutineScheduler::Running(const RoutineHandle& h) const {
    return h.slot() < slots_.size() && slots_[h.slot()].inUse && !slots_[h.slot()].killed &&
           gens_[h.slot()] == h.gen();
}

// ---- waits -------------------------------------------------------------------------------------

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
    double now = realtime ? clock_.realtime : clock_.time;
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

// After a step of the compacting loop that was not the plain case (awaited NextFrame again with
// nothing stopped or queued meanwhile): keeps the routine in place or hands it to AfterStep, and
// returns the new end of the survivors, with nextFrame_ still empty. Returns null once something
// else has begun a next-frame wait: the survivors so far are moved ahead of it, and the rest of the
// queue is pushed as usual.
RoutineScheduler::Due* RoutineScheduler::KeepCompacting(Due* out, Due* p, bool nextFrame) {
    Due* const begin = nextFrameRun_.data();
    const Due d = *p;
    const bool again = nextFrame && !slots_[d.slot].killed;
    if (!nextFrame_.empty()) {  // began during this step: after the survivors, before this routine
        nextFrame_.insert(nextFrame_.begin(), begin, out);
        if (again)
            Queue(d);
        else
            AfterStep(d.h, d.slot, d.gen, nextFrame);
        return nullptr;
    }
    if (again) {
        if (out != p) *out = d;
        return out + 1;
    }
    AfterStep(d.h, d.slot, d.gen, nextFrame);
    if (!nextFrame_.empty()) {  // its ending resumed a routine (its parent) that queued itself
        nextFrame_.insert(nextFrame_.begin(), begin, out);
        return nullptr;
    }
    return out;
}

// The hot loop: every routine that waited for this frame. While nothing else begins a next-frame
// wait, a routine that waits again stays where it is in nextFrameRun_ (compacted in place), and the
// survivors become the next queue without a copy. Until something is stopped or freed, no entry's
// generation needs checking. One compare of events_ per step tells the plain case (the routine
// awaited NextFrame, nothing was stopped, freed or queued) from everything else. Nothing but this
// loop changes nextFrameRun_ while it runs (see Clear), so it walks the entries by pointer.
void RoutineScheduler::RunNextFrame() {
    if (nextFrameRun_.empty()) return;
    inRunNextFrame_ = true;
    Due* p = nextFrameRun_.data();
    Due* const end = p + nextFrameRun_.size();
    Due* out = p;  // survivors kept in place: [nextFrameRun_.data(), out); null once not compacting
    const uint64_t epoch = nextFrameRunEpoch_;
    if (!nextFrame_.empty()) {
        out = nullptr;  // waits already began this frame: the survivors go after them
    } else {
        nextFrameEpoch_ = stops_;  // the survivors begin their new wait from here on
        // Nothing stopped since these waits began: every entry is live.
        while (p != end && stops_ == epoch) {
            uint64_t expect = events_;
            if (out == p) {  // nothing left the queue yet: the survivors need not move
                for (; p != end; ++p) {
                    assert(!p->h.promise().running);  // queued: suspended, one wait at a time
                    stepping_ = p;
                    p->h.resume();
                    if (events_ != ++expect) [[unlikely]]
                        break;
                }
                out = p;
            } else {
                for (; p != end; ++p) {
                    stepping_ = p;
                    p->h.resume();
                    if (events_ != ++expect) [[unlikely]]
                        break;
                    *out++ = *p;
                }
            }
            stepping_ = nullptr;
            if (p == end) break;
            out = KeepCompacting(out, p, Awaits(events_) == Awaits(expect));
            ++p;
            if (!out) break;
        }
        // Something was stopped or freed: check each entry's generation.
        for (; out && p != end; ++p) {
            if (!Live(p->slot, p->gen)) continue;
            const uint64_t before = events_;
            stepping_ = p;
            p->h.resume();
            stepping_ = nullptr;
            if (events_ == before + 1) {
                if (out != p) *out = *p;
                ++out;
                continue;
            }
            if (!(out = KeepCompacting(out, p, Awaits(events_) != Awaits(before)))) {
                ++p;
                break;
            }
        }
    }
    for (; p != end; ++p) {
        if (stops_ != epoch && !Live(p->slot, p->gen)) continue;
        Step(p->h, p->slot, p->gen);
    }
    if (out) {
        assert(nextFrame_.empty());
        nextFrameRun_.resize(size_t(out - nextFrameRun_.data()));
        nextFrame_.swap(nextFrameRun_);  // nextFrame_ is empty: the survivors are the next queue
    }
    nextFrameRun_.clear();
    nextFrameRunEpoch_ = stops_;
    inRunNextFrame_ = false;
}

void RoutineScheduler::RunFrame(long frame, double time, double realtime) {
    RunNextFrame();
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
    for (uint32_t s = 0; s < slots_.size(); ++s) {
        Slot& sl = slots_[s];
        if (!sl.inUse) continue;
        sl.owner = nullptr;  // owners may be gone by now: detach without touching them
        if (IsRunning(s)) {
            if (!sl.killed) Kill(s);  // mid-step (shutdown from inside a routine): freed when it returns
        } else {
            Free(s);
        }
    }
    nextFrame_.clear();  // its epoch stays a valid bound for whatever is queued next
    if (!inRunNextFrame_) {
        // Mid-loop (shutdown from inside a routine), the loop still reads nextFrameRun_: it is left
        // to the loop, whose entries are all stale now and get checked (stops_ has moved on).
        nextFrameRun_.clear();
        nextFrameRunEpoch_ = stops_;
    }
    scaled_.clear();
    real_.clear();
    polls_.clear();
    fixed_.clear();
    endFrame_.clear();
}

}  // namespace engine
