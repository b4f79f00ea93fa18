/*
 * Keeps the running tweens in reusable slots and moves their target properties forward once per
 * frame. Add fills a slot, Advance steps it, and Finish writes the end value, after which the slot
 * is freed unless the tween is to be kept. Handles carry a slot index and a generation, which Get
 * checks before anything is touched. Setters may add or kill tweens in the middle of a pass, so
 * slots freed then are recycled only after it, and completion callbacks are gathered and run last.
 */
#include "engine/ui/TweenRunner.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {
// Frame times summed in floating point fall short of round totals (48 frames of 1/60 s read
// 0.79999 s); within this tolerance a tween counts as arrived.
constexpr double kTimeTolerance = 1e-5;
}  // namespace

void InstallTweens(Engine& engine) {
    // A second hook would advance every tween twice per frame, so an engine that already has the
    // runner is left alone.
    if (engine.GetService<TweenRunner>()) return;
    TweenRunner& runner = engine.AddService<TweenRunner>();
    engine.AddHook(FramePhase::Late, [&runner] { runner.Advance(); }, 50);
}

TweenRunner& TweenRunner::Current() {
    Engine& engine = Engine::Current();
    InstallTweens(engine);
    return *engine.GetService<TweenRunner>();
}

TweenHandle TweenRunner::Add(TweenSpec spec) {
    assert((spec.property != TweenProperty::Custom || spec.setter) && "a custom tween needs a setter");
    uint32_t i;
    // Freed slots are reused before the deque grows. Free has already raised their generation, so
    // handles to the previous tween do not match the new one.
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[i];
    s.spec = std::move(spec);
    s.inUse = true;
    s.playing = !s.spec.paused;
    s.started = s.spec.hasFrom;
    s.elapsed = 0;
    s.skipFrame = Time::frameCount();
    // A given start value shows at once, even during the delay. A paused tween writes nothing
    // until Play.
    if (s.playing && s.spec.hasFrom)
        if (Component* t = s.spec.target.get()) Apply(s.spec, t, s.spec.from);
    return {i, s.gen};
}

TweenRunner::Slot* TweenRunner::Get(const TweenHandle& h) {
    if (h.slot() >= slots_.size()) return nullptr;
    Slot& s = slots_[h.slot()];
    // If the tween in slot 3 with generation 1 is freed, the slot moves to generation 2 and the
    // old handle {3, 1} no longer matches.
    return s.inUse && s.gen == h.gen() ? &s : nullptr;
}
const TweenRunner::Slot* TweenRunner::Get(const TweenHandle& h) const {
    return const_cast<TweenRunner*>(this)->Get(h);
}

bool TweenRunner::Valid(const TweenHandle& h) const { return Get(h) != nullptr; }
bool TweenRunner::Playing(const TweenHandle& h) const {
    const Slot* s = Get(h);
    return s && s->playing;
}

void TweenRunner::Free(uint32_t i) {
    Slot& s = slots_[i];
    s.inUse = false;
    s.playing = false;
    ++s.gen;
    // Handles are stale from here on, but the spec stays and the slot is kept off free_, so an Add
    // from a setter in this pass cannot overwrite it.
    if (advancing_) {
        freedWhileAdvancing_.push_back(i);  // its setter may be the code that is running
        return;
    }
    s.spec = TweenSpec{};
    free_.push_back(i);
}

void TweenRunner::Restart(const TweenHandle& h) {
    Slot* s = Get(h);
    if (!s) return;
    s->elapsed = 0;
    s->playing = true;
    s->skipFrame = Time::frameCount();
    // The start value captured on the first run is kept, not read again. A tween still in its
    // first delay has none unless it was given, so there is nothing to rewind.
    if (s->started)
        if (Component* t = s->spec.target.get()) Apply(s->spec, t, s->spec.from);  // rewind
}

void TweenRunner::Play(const TweenHandle& h) {
    Slot* s = Get(h);
    if (!s || s->playing) return;
    // Infinity keeps an endless tween from ever counting as ended, so Play just resumes it.
    const double total = s->spec.settings.loops < 0 ? std::numeric_limits<double>::infinity()
                                                    : double(s->spec.duration) * std::max(1, s->spec.settings.loops);
    // With delay 0.2, duration 0.5 and 2 loops, total is 1.0; at elapsed 1.2 the tween has run its
    // course and starts over, while at 0.9 it resumes.
    if (s->elapsed > 0 && s->elapsed - s->spec.settings.delay + kTimeTolerance >= total) {
        Restart(h);
        return;
    }
    // Covers a tween created paused with a given start value, which Add did not write.
    if (s->elapsed == 0 && s->started)
        if (Component* t = s->spec.target.get()) Apply(s->spec, t, s->spec.from);
    s->playing = true;
    s->skipFrame = Time::frameCount();
}

void TweenRunner::Kill(const TweenHandle& h) {
    if (Get(h)) Free(h.slot());
}

void TweenRunner::Finish(uint32_t i, std::vector<std::function<void()>>& callbacks) {
    Slot& s = slots_[i];
    // Apply may run a custom setter that kills this tween, so the generation is remembered to
    // recognise the slot afterwards.
    const uint32_t gen = s.gen;
    Component* t = s.spec.target.get();
    if (t) {
        // Completed before its delay was over: the start value is still captured, as a later
        // Restart rewinds to it.
        if (!s.started) {
            s.spec.from = Read(s.spec.property, t);
            s.started = true;
        }
        // An even number of yoyo cycles ends where it began: with 2 loops the value goes from
        // start to end and back.
        const bool endsAtStart = s.spec.settings.loopType == LoopType::Yoyo && s.spec.settings.loops % 2 == 0;
        Apply(s.spec, t, endsAtStart ? s.spec.from : s.spec.to);
    }
    if (!s.inUse || s.gen != gen) return;  // a custom setter killed it
    s.playing = false;
    // The callback is copied because Free may clear the spec before Fire runs it.
    if (s.spec.settings.onComplete) callbacks.push_back(s.spec.settings.onComplete);
    if (s.spec.autoKill) Free(i);
}

void TweenRunner::Complete(const TweenHandle& h) {
    Slot* s = Get(h);
    if (!s || !s->playing || s->spec.settings.loops < 0) return;
    std::vector<std::function<void()>> callbacks;
    Finish(h.slot(), callbacks);
    Fire(callbacks);
}

int TweenRunner::CompleteObject(const GameObject& obj) {
    std::vector<std::function<void()>> callbacks;
    int n = 0;
    // The size is read again on each step, so the loop also reaches slots that setters append
    // meanwhile.
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.inUse || !s.playing || s.spec.settings.loops < 0) continue;
        Component* t = s.spec.target.get();
        if (!t || t->gameObject() != &obj) continue;
        Finish(i, callbacks);
        ++n;
    }
    // Running callbacks after the loop means tweens they start on the same object are not
    // completed by this call.
    Fire(callbacks);
    return n;
}

int TweenRunner::KillObject(const GameObject& obj) {
    int n = 0;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        // Unlike CompleteObject, this also takes paused, ended but kept, and endless tweens.
        if (!s.inUse) continue;
        Component* t = s.spec.target.get();
        if (t && t->gameObject() != &obj) continue;
        Free(i);  // also drops tweens whose target is already gone
        n += t != nullptr;
    }
    return n;
}

int TweenRunner::runningCount() const {
    int n = 0;
    // Tweens waiting in their delay count; paused ones and those kept after their end do not.
    for (const Slot& s : slots_) n += s.inUse && s.playing;
    return n;
}

void TweenRunner::Fire(std::vector<std::function<void()>>& callbacks) {
    for (auto& cb : callbacks) Guarded("tween completion", cb);
    callbacks.clear();
}

void TweenRunner::Advance() {
    const long frame = Time::frameCount();
    const double scaled = Time::deltaTime(), real = Time::unscaledDeltaTime();
    std::vector<std::function<void()>> callbacks;
    const uint32_t n = uint32_t(slots_.size());  // tweens added by setters start next frame
    advancing_ = true;
    for (uint32_t i = 0; i < n; ++i) {
        Slot& s = slots_[i];
        // Add can put a new tween into a reused slot below n, so the bound alone is not enough;
        // skipFrame holds it back until the next frame.
        if (!s.inUse || !s.playing || s.skipFrame == frame) continue;
        Component* t = s.spec.target.get();
        // An owner that was never set is ignored; only one that was set and has since gone ends
        // the tween.
        if (!t || (s.spec.owner.assigned() && !s.spec.owner.get())) {
            Free(i);
            continue;
        }
        const TweenSettings& set = s.spec.settings;
        s.elapsed += set.unscaledTime ? real : scaled;
        double active = s.elapsed - set.delay;
        if (active < -kTimeTolerance) continue;
        if (active < 0) active = 0;
        if (!s.started) {
            s.spec.from = Read(s.spec.property, t);
            s.started = true;
        }
        const double duration = s.spec.duration;
        const int loops = set.loops == 0 ? 1 : set.loops;
        // With duration 0.5 and 3 loops the tween finishes once active reaches 1.5, less the
        // tolerance. A zero duration finishes as soon as the delay is over.
        if (loops > 0 && active + kTimeTolerance >= duration * loops) {
            Finish(i, callbacks);
            continue;
        }
        if (duration <= 0) continue;  // an endless zero-length loop has nothing to show
        // With duration 0.5 and active 0.7, cycle is 1 and p is 0.2 / 0.5 = 0.4; under Yoyo that
        // odd cycle runs backwards, so the ease gets 0.6. The tolerance can round active up into
        // the next cycle, where the difference would be slightly negative, hence the max with 0.
        const double cycle = std::floor((active + kTimeTolerance) / duration);
        const float p = float(std::max(0.0, active - cycle * duration) / duration);
        const bool backwards = set.loopType == LoopType::Yoyo && (int64_t(cycle) & 1) != 0;
        const float e = Evaluate(set.ease, backwards ? 1.0f - p : p);
        Apply(s.spec, t, s.spec.from + (s.spec.to - s.spec.from) * e);
    }
    // Cleared before the callbacks run, so tweens they kill are recycled directly in Free.
    advancing_ = false;
    for (uint32_t i : freedWhileAdvancing_) {
        slots_[i].spec = TweenSpec{};
        free_.push_back(i);
    }
    freedWhileAdvancing_.clear();
    Fire(callbacks);
}

Vec4 TweenRunner::Read(TweenProperty p, Component* target) {
    // The casts are unchecked: the spec must pair each property with a component of the matching
    // type.
    switch (p) {
        case TweenProperty::Position: return Vec4(static_cast<Transform*>(target)->position(), 0);
        case TweenProperty::LocalPosition: return Vec4(static_cast<Transform*>(target)->localPosition(), 0);
        case TweenProperty::AnchoredPosition: return Vec4(static_cast<RectTransform*>(target)->anchoredPosition, 0, 0);
        case TweenProperty::LocalScale: return Vec4(static_cast<Transform*>(target)->localScale(), 0);
        case TweenProperty::GroupAlpha: return Vec4(static_cast<CanvasGroup*>(target)->alpha, 0, 0, 0);
        case TweenProperty::GraphicAlpha: return Vec4(static_cast<Graphic*>(target)->color.a, 0, 0, 0);
        case TweenProperty::GraphicColor: {
            const Color& c = static_cast<Graphic*>(target)->color;
            return {c.r, c.g, c.b, c.a};
        }
        case TweenProperty::Custom: return Vec4(0.0f);
    }
    return Vec4(0.0f);
}

void TweenRunner::Apply(const TweenSpec& s, Component* target, const Vec4& v) {
    switch (s.property) {
        case TweenProperty::Position: static_cast<Transform*>(target)->setPosition(Vec3(v)); break;
        case TweenProperty::LocalPosition: static_cast<Transform*>(target)->setLocalPosition(Vec3(v)); break;
        case TweenProperty::AnchoredPosition: static_cast<RectTransform*>(target)->anchoredPosition = Vec2(v); break;
        case TweenProperty::LocalScale: static_cast<Transform*>(target)->setLocalScale(Vec3(v)); break;
        case TweenProperty::GroupAlpha: static_cast<CanvasGroup*>(target)->alpha = v.x; break;
        // Only alpha is written. If a GraphicColor tween runs on the same graphic, both set alpha
        // and the one in the higher slot wins each frame.
        case TweenProperty::GraphicAlpha: static_cast<Graphic*>(target)->color.a = v.x; break;
        case TweenProperty::GraphicColor: static_cast<Graphic*>(target)->color = Color{v.x, v.y, v.z, v.w}; break;
        case TweenProperty::Custom: Guarded("tween setter", [&] { s.setter(v.x); }); break;
    }
}

}  // namespace engine::ui
