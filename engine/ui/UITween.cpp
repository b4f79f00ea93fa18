/*
 * Builds one tween from a component's designer-set fields and drives it through the shared
 * TweenRunner. Play and Restart both go through Ensure, which creates the tween on first use and
 * keeps its handle; Complete and OnDestroy act on that handle alone. While the handle is valid the
 * fields copied into the tween are not read again, so a new duration, end value or colour must be
 * set before the first Play or Restart. The registrar at the end exposes the fields and event
 * methods to reflection by name.
 */
#include "engine/ui/UITween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TweenRunner.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {
namespace {
Vec4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// "Scenes/Gameplay.yaml: " for objects loaded from a file, so designers find the tween.
std::string FilePrefix(const GameObject& obj) {
    const Scene* s = obj.scene();
    return s && !s->path().empty() ? s->path() + ": " : std::string();
}
}  // namespace

bool UITween::Ensure() {
    if (handle_.valid()) return true;
    GameObject* go = gameObject();
    TweenSpec spec;
    switch (kind) {
        case TweenKind::Move:
            if (RectTransform* rt = go->GetComponent<RectTransform>()) {
                spec.property = TweenProperty::AnchoredPosition;
                spec.target = Ref<Component>(rt);
            } else {
                spec.property = TweenProperty::LocalPosition;
                spec.target = Ref<Component>(go->transform());
            }
            spec.from = Vec4(from, 0);
            spec.to = Vec4(to, 0);
            break;
        case TweenKind::Scale:
            spec.property = TweenProperty::LocalScale;
            spec.target = Ref<Component>(go->transform());
            spec.from = Vec4(from, 0);
            spec.to = Vec4(to, 0);
            break;
        case TweenKind::Fade:
            if (CanvasGroup* g = go->GetComponent<CanvasGroup>()) {
                spec.property = TweenProperty::GroupAlpha;
                spec.target = Ref<Component>(g);
            } else if (Graphic* gr = go->GetComponent<Graphic>()) {
                spec.property = TweenProperty::GraphicAlpha;
                spec.target = Ref<Component>(gr);
            }
            spec.from = Vec4(fromAlpha, 0, 0, 0);
            spec.to = Vec4(toAlpha, 0, 0, 0);
            break;
        case TweenKind::Color:
            if (Graphic* gr = go->GetComponent<Graphic>()) {
                spec.property = TweenProperty::GraphicColor;
                spec.target = Ref<Component>(gr);
            }
            spec.from = Pack(fromColor);
            spec.to = Pack(toColor);
            break;
    }
    // Only Fade and Color can arrive here without a target, since Move and Scale use the
    // transform, so the message needs just two wordings.
    if (!spec.target) {
        // One warning per component, but each later call looks for a target again, so a Graphic
        // added in the meantime is still found.
        if (!warned_)
            Log::Warning(FilePrefix(*go) + "tween '" + label + "' on '" + go->transform()->Path() + "' has nothing to " +
                         (kind == TweenKind::Fade ? "fade (no CanvasGroup, Image or Text)" : "colour (no Image or Text)"));
        warned_ = true;
        return false;
    }
    spec.owner = Ref<Component>(this);
    spec.hasFrom = useFrom;
    spec.duration = duration;
    spec.settings.delay = delay;
    spec.settings.ease = ease;
    spec.settings.unscaledTime = unscaledTime;
    spec.settings.loops = loops;
    spec.settings.loopType = loopType;
    // The callback is handed to the runner, so it holds a Ref and tests it instead of keeping a
    // bare this. onComplete is read when the tween ends, so listeners added after the build still
    // fire.
    Ref<UITween> self(this);
    spec.settings.onComplete = [self] {
        if (UITween* t = self.get()) t->onComplete.Invoke();
    };
    // The tween has to stay after its end for a later Restart to reuse the handle. It is added
    // paused, so building it moves nothing until Play or Restart asks.
    spec.autoKill = false;
    spec.paused = true;
    handle_ = TweenRunner::Current().Add(std::move(spec));
    return true;
}

void UITween::Play() {
    if (!Ensure()) return;
    // Set only once a tween exists: if Ensure failed, autoplay in Start still gets its try.
    played_ = true;
    TweenRunner::Current().Play(handle_);
}

void UITween::Restart() {
    if (!Ensure()) return;
    played_ = true;
    TweenRunner::Current().Restart(handle_);
}

void UITween::Complete() { handle_.Complete(); }

void UITween::Start() {
    // A tween already played or restarted by other code before this first frame is left as it is.
    if (autoplay && !played_) Play();
}

void UITween::OnDestroy() { handle_.Kill(); }

// Goes on past the first match, as labels need not be unique: with two tweens labelled "Open" both
// restart and the result is 2.
int UITween::Restart(const GameObject& obj, const std::string& label) {
    int n = 0;
    for (UITween* t : obj.GetComponents<UITween>())
        if (t->label == label) {
            t->Restart();
            ++n;
        }
    if (n == 0) Log::Warning(FilePrefix(obj) + "no tween labelled '" + label + "' on '" + obj.transform()->Path() + "'");
    return n;
}

int UITween::CompleteAll(const GameObject& obj) { return Tweens::Complete(obj); }

void UITween::RestartByLabel(std::string l) { Restart(*gameObject(), l); }
void UITween::CompleteAllOnObject() { CompleteAll(*gameObject()); }

namespace {
const TypeRegistrar registrar(kUITypes, "UITween", [](TypeRegistry& r) {
    // The numbers must match TweenKind's declaration order, Move 0 to Color 3.
    r.Enum<TweenKind>("TweenKind", {{"Move", 0}, {"Scale", 1}, {"Fade", 2}, {"Color", 3}});
    // Restart is overloaded, so the cast picks the member without arguments over the static one.
    // The bound name CompleteAll leads to CompleteAllOnObject, which needs no object passed in.
    r.Component<UITween>("UITween")
        .Field("label", &UITween::label)
        .Field("kind", &UITween::kind)
        .Field("useFrom", &UITween::useFrom)
        .Field("from", &UITween::from)
        .Field("to", &UITween::to)
        .Field("fromAlpha", &UITween::fromAlpha)
        .Field("toAlpha", &UITween::toAlpha)
        .Field("fromColor", &UITween::fromColor)
        .Field("toColor", &UITween::toColor)
        .Field("duration", &UITween::duration)
        .Field("delay", &UITween::delay)
        .Field("ease", &UITween::ease)
        .Field("unscaledTime", &UITween::unscaledTime)
        .Field("loops", &UITween::loops)
        .Field("loopType", &UITween::loopType)
        .Field("autoplay", &UITween::autoplay)
        .Field("onComplete", &UITween::onComplete)
        .Method("Play", &UITween::Play)
        .Method("Restart", static_cast<void (UITween::*)()>(&UITween::Restart))
        .Method("Complete", &UITween::Complete)
        .Method("RestartByLabel", &UITween::RestartByLabel)
        .Method("CompleteAll", &UITween::CompleteAllOnObject);
});
}  // namespace

}  // namespace engine::ui
