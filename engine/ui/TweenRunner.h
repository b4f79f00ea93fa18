#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/Tween.h"

namespace engine::ui {

enum class TweenProperty : uint8_t {
    Position,          // Transform world position
    LocalPosition,     // Transform
    AnchoredPosition,  // RectTransform (x, y)
    LocalScale,        // Transform
    GroupAlpha,        // CanvasGroup alpha
    GraphicAlpha,      // Graphic colour alpha
    GraphicColor,      // Graphic colour
    Custom,            // a setter of one float (x)
};

// Everything a tween is made of. Values are packed into Vec4 (x, y, z, w = r, g, b, a).
struct TweenSpec {
    TweenProperty property = TweenProperty::Position;
    Ref<Component> target;   // the component whose property moves; the tween ends with it
    Ref<Component> owner;    // optional: the tween also ends when this is destroyed
    bool hasFrom = false;    // false: start from the property's value when the tween first starts
    Vec4 from{0.0f};
    Vec4 to{0.0f};
    float duration = 1.0f;   // seconds per cycle
    TweenSettings settings;
    std::function<void(float)> setter;  // Custom only
    bool autoKill = true;    // false: kept after its end so it can be restarted
    bool paused = false;     // true: created without playing
};

// Owns every tween of one engine in one flat array; advanced in the late frame phase.
class TweenRunner : public EngineService {
public:
    // The current engine's runner, installed on first use.
    static TweenRunner& Current();

    TweenHandle Add(TweenSpec spec);
    bool Valid(const TweenHandle& h) const;
    bool Playing(const TweenHandle& h) const;
    void Play(const TweenHandle& h);     // resumes; restarts one that has ended
    void Restart(const TweenHandle& h);
    void Complete(const TweenHandle& h);
    void Kill(const TweenHandle& h);
    int CompleteObject(const GameObject& obj);
    int KillObject(const GameObject& obj);
    int runningCount() const;

    void Advance();  // one frame, with the frame's scaled or unscaled delta per tween

private:
    struct Slot {
        TweenSpec spec;
        uint32_t gen = 1;
        bool inUse = false;
        bool playing = false;
        bool started = false;  // the start value is known (captured or given)
        double elapsed = 0;    // seconds since (re)start, delay included
        long skipFrame = -1;   // the frame it was (re)started in: not advanced then
    };
    Slot* Get(const TweenHandle& h);
    const Slot* Get(const TweenHandle& h) const;
    void Free(uint32_t i);
    void Finish(uint32_t i, std::vector<std::function<void()>>& callbacks);
    static Vec4 Read(TweenProperty p, Component* target);
    static void Apply(const TweenSpec& s, Component* target, const Vec4& v);
    static void Fire(std::vector<std::function<void()>>& callbacks);

    std::deque<Slot> slots_;  // a deque: adding never moves a tween whose setter is running
    std::vector<uint32_t> free_;
    std::vector<uint32_t> freedWhileAdvancing_;  // specs kept until the pass ends
    bool advancing_ = false;
};

// Adds the runner and its late-phase hook (idempotent).
void InstallTweens(Engine& engine);

}  // namespace engine::ui
