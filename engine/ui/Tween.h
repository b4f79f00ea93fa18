#pragma once
// Tweens: a property of a component moved from a start value to an end value over a time with an
// ease, advanced once per frame after LateUpdate. A tween started during a frame first advances
// in the next one, so a 0.8 s tween started at time T arrives in the first frame at or after
// T + 0.8 s. A tween whose target is destroyed ends silently.
//   Tweens::Move(*transform(), target, 0.8f);                        // world position, out-quad
//   Tweens::Fade(group, 0.0f, 0.3f, {.ease = Ease::Linear, .unscaledTime = true});
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/ui/Ease.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace engine::ui {

class RectTransform;
class CanvasGroup;
class Graphic;

enum class LoopType {
    Restart,  // every cycle runs from start to end
    Yoyo,     // every other cycle runs back from end to start
};

struct TweenSettings {
    float delay = 0.0f;            // seconds before it starts moving
    Ease ease = Ease::OutQuad;
    bool unscaledTime = false;     // true: real time, so it runs at time scale 0
    int loops = 1;                 // cycles; -1 = forever
    LoopType loopType = LoopType::Restart;
    std::function<void()> onComplete;  // once it reaches its end (or is completed)
};

// Identifies one tween; stale (every call a no-op) once the tween is killed or has ended.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(uint32_t slot, uint32_t gen) : slot_(slot), gen_(gen) {}
    bool valid() const;     // the tween still exists
    bool playing() const;   // it exists and is advancing (also while in its delay)
    void Complete() const;  // jump to the end value and run onComplete (no effect on endless loops)
    void Kill() const;      // stop where it is, without onComplete
    void Restart() const;   // back to the start value, delay included, and play
    uint32_t slot() const { return slot_; }
    uint32_t gen() const { return gen_; }

private:
    uint32_t slot_ = UINT32_MAX;
    uint32_t gen_ = 0;
};

// The tweens of the current engine.
class Tweens {
public:
    static TweenHandle Move(Transform& t, const Vec3& worldTarget, float duration, TweenSettings s = {});
    static TweenHandle MoveLocal(Transform& t, const Vec3& localTarget, float duration, TweenSettings s = {});
    static TweenHandle Scale(Transform& t, const Vec3& localScale, float duration, TweenSettings s = {});
    static TweenHandle AnchorMove(RectTransform& r, const Vec2& anchoredPosition, float duration, TweenSettings s = {});
    static TweenHandle Fade(CanvasGroup& g, float alpha, float duration, TweenSettings s = {});
    static TweenHandle Fade(Graphic& g, float alpha, float duration, TweenSettings s = {});
    static TweenHandle ColorTo(Graphic& g, const Color& color, float duration, TweenSettings s = {});
    // Any float: setter gets the eased value each frame; ends with owner.
    static TweenHandle Value(Component& owner, float from, float to, float duration, std::function<void(float)> setter,
                             TweenSettings s = {});

    // Completes every running tween whose target is on obj; returns how many.
    static int Complete(const GameObject& obj);
    static int Kill(const GameObject& obj);
    static int runningCount();
};

}  // namespace engine::ui
