#pragma once
#include <string>

#include "engine/core/EventList.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

enum class TweenKind {
    Move,   // RectTransform anchoredPosition (x, y) when the object has one, else Transform local position
    Scale,  // Transform local scale
    Fade,   // CanvasGroup alpha when the object has one, else the first Image or Text colour alpha
    Color,  // the first Image or Text colour
};

// A designer-made tween of its own object, addressed by label ("Open", "Start", "IsOpen",
// "IsClose"). Without useFrom it starts from the value the property has when it first plays, and
// every restart goes back to that value.
class UITween : public UIBehaviour {
public:
    UITween() : UIBehaviour(0) {}

    std::string label;
    TweenKind kind = TweenKind::Move;
    bool useFrom = false;
    Vec3 from{0.0f};             // Move, Scale
    Vec3 to{0.0f};               // Move, Scale
    float fromAlpha = 0.0f;      // Fade
    float toAlpha = 1.0f;        // Fade
    Color fromColor{1, 1, 1, 1}; // Color
    Color toColor{1, 1, 1, 1};   // Color
    float duration = 1.0f;       // seconds per cycle
    float delay = 0.0f;          // seconds before it moves, on every restart
    Ease ease = Ease::OutQuad;
    bool unscaledTime = false;   // true: runs at time scale 0
    int loops = 1;               // -1 = forever
    LoopType loopType = LoopType::Restart;
    bool autoplay = true;        // play at the component's first frame
    EventList onComplete;

    void Play();      // resumes, or restarts once it has ended
    void Restart();   // from the start value, delay included
    void Complete();  // this tween only
    bool playing() const { return handle_.playing(); }

    // Restarts every tween with that label on the object; a label no tween there has gives one
    // warning naming the scene file and the object. Returns how many restarted.
    static int Restart(const GameObject& obj, const std::string& label);
    // Completes every running tween of the object at once (designer and code tweens alike).
    static int CompleteAll(const GameObject& obj);

    // For event lists.
    void RestartByLabel(std::string label);
    void CompleteAllOnObject();

    void Start() override;
    void OnDestroy() override;

private:
    bool Ensure();
    TweenHandle handle_;
    bool played_ = false;
    bool warned_ = false;
};

}  // namespace engine::ui
