/*
 * Front end of the tween system: it packs each request into a TweenSpec and passes it to the
 * engine's TweenRunner, which returns the handle. The starters for built-in properties share Make
 * and differ in the property and in how the end value is packed into a Vec4. Value fills its own
 * spec, since it also needs a start value and a setter. A handle stores just a slot and a
 * generation and looks the runner up on each call.
 */
#include "engine/ui/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TweenRunner.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {
namespace {
// Handles never install the runner: without one no handle can be valid.
TweenRunner* Runner() { return Engine::HasCurrent() ? Engine::Current().GetService<TweenRunner>() : nullptr; }

// Leaves hasFrom and from at their defaults, because these tweens are given only an end value. The
// settings are moved along, which spares a copy of the onComplete callable.
TweenHandle Make(TweenProperty p, Component& target, const Vec4& to, float duration, TweenSettings s) {
    TweenSpec spec;
    spec.property = p;
    spec.target = Ref<Component>(&target);
    spec.to = to;
    spec.duration = duration;
    spec.settings = std::move(s);
    return TweenRunner::Current().Add(std::move(spec));
}
}  // namespace

// Without a current engine or an installed runner the answer is false, so a handle can be queried
// before any tween exists.
bool TweenHandle::valid() const {
    TweenRunner* r = Runner();
    return r && r->Valid(*this);
}
bool TweenHandle::playing() const {
    TweenRunner* r = Runner();
    return r && r->Playing(*this);
}
// Does nothing when there is no runner, as do Kill and Restart; no error is reported.
void TweenHandle::Complete() const {
    if (TweenRunner* r = Runner()) r->Complete(*this);
}
void TweenHandle::Kill() const {
    if (TweenRunner* r = Runner()) r->Kill(*this);
}
void TweenHandle::Restart() const {
    if (TweenRunner* r = Runner()) r->Restart(*this);
}

// A three-part end value travels in x, y and z of the Vec4, and w is only padding.
TweenHandle Tweens::Move(Transform& t, const Vec3& worldTarget, float duration, TweenSettings s) {
    return Make(TweenProperty::Position, t, Vec4(worldTarget, 0), duration, std::move(s));
}
TweenHandle Tweens::MoveLocal(Transform& t, const Vec3& localTarget, float duration, TweenSettings s) {
    return Make(TweenProperty::LocalPosition, t, Vec4(localTarget, 0), duration, std::move(s));
}
TweenHandle Tweens::Scale(Transform& t, const Vec3& localScale, float duration, TweenSettings s) {
    return Make(TweenProperty::LocalScale, t, Vec4(localScale, 0), duration, std::move(s));
}
TweenHandle Tweens::AnchorMove(RectTransform& r, const Vec2& anchoredPosition, float duration, TweenSettings s) {
    return Make(TweenProperty::AnchoredPosition, r, Vec4(anchoredPosition, 0, 0), duration, std::move(s));
}
// The alpha travels in x alone. The overloads differ in the property they name, GroupAlpha or
// GraphicAlpha, so the target's type selects what is faded.
TweenHandle Tweens::Fade(CanvasGroup& g, float alpha, float duration, TweenSettings s) {
    return Make(TweenProperty::GroupAlpha, g, Vec4(alpha, 0, 0, 0), duration, std::move(s));
}
TweenHandle Tweens::Fade(Graphic& g, float alpha, float duration, TweenSettings s) {
    return Make(TweenProperty::GraphicAlpha, g, Vec4(alpha, 0, 0, 0), duration, std::move(s));
}
TweenHandle Tweens::ColorTo(Graphic& g, const Color& c, float duration, TweenSettings s) {
    return Make(TweenProperty::GraphicColor, g, Vec4(c.r, c.g, c.b, c.a), duration, std::move(s));
}
// The owner is stored as the target although setter receives the values, which ties the tween to
// that component's lifetime. Whatever setter captures by reference must stay alive as long as the
// tween can call it.
TweenHandle Tweens::Value(Component& owner, float from, float to, float duration, std::function<void(float)> setter,
                          TweenSettings s) {
    TweenSpec spec;
    spec.property = TweenProperty::Custom;
    spec.target = Ref<Component>(&owner);
    // Marks from as supplied by the caller; a custom float has no component property to read a
    // start from.
    spec.hasFrom = true;
    spec.from = Vec4(from, 0, 0, 0);
    spec.to = Vec4(to, 0, 0, 0);
    spec.duration = duration;
    spec.settings = std::move(s);
    spec.setter = std::move(setter);
    return TweenRunner::Current().Add(std::move(spec));
}

// These three go through TweenRunner::Current(), like the starters, and not through the lookup for
// handles that can give null.
int Tweens::Complete(const GameObject& obj) { return TweenRunner::Current().CompleteObject(obj); }
int Tweens::Kill(const GameObject& obj) { return TweenRunner::Current().KillObject(obj); }
int Tweens::runningCount() { return TweenRunner::Current().runningCount(); }

namespace {
const TypeRegistrar registrar(kUITypes, "LoopType", [](TypeRegistry& r) {
    // The numbers must match the order in which LoopType declares its values.
    r.Enum<LoopType>("LoopType", {{"Restart", 0}, {"Yoyo", 1}});
});
}  // namespace

}  // namespace engine::ui
