#include "engine/ui/UIModule.h"

#include "engine/content/Content.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/OnScreenLookArea.h"
#include "engine/ui/TouchControls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenRunner.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITween.h"

namespace engine::ui {

void RegisterUITypes() {
    auto& r = TypeRegistry::Get();
    if (r.Find("RectTransform")) return;
    RegisterContentTypes();

    r.Enum<CanvasScaleMode>("CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    r.Enum<ImageType>("ImageType", {{"Simple", 0}, {"Filled", 1}});
    r.Enum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                                      {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                                      {"LowerRight", 8}});
    r.Enum<SliderDirection>("SliderDirection", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    r.Enum<TweenKind>("TweenKind", {{"Move", 0}, {"Scale", 1}, {"Fade", 2}, {"Color", 3}});
    r.Enum<LoopType>("LoopType", {{"Restart", 0}, {"Yoyo", 1}});
    r.Enum<Ease>("Ease", {{"Linear", int(Ease::Linear)},       {"InSine", int(Ease::InSine)},
                          {"OutSine", int(Ease::OutSine)},     {"InOutSine", int(Ease::InOutSine)},
                          {"InQuad", int(Ease::InQuad)},       {"OutQuad", int(Ease::OutQuad)},
                          {"InOutQuad", int(Ease::InOutQuad)}, {"InCubic", int(Ease::InCubic)},
                          {"OutCubic", int(Ease::OutCubic)},   {"InOutCubic", int(Ease::InOutCubic)},
                          {"InQuart", int(Ease::InQuart)},     {"OutQuart", int(Ease::OutQuart)},
                          {"InOutQuart", int(Ease::InOutQuart)}, {"InExpo", int(Ease::InExpo)},
                          {"OutExpo", int(Ease::OutExpo)},     {"InOutExpo", int(Ease::InOutExpo)},
                          {"InBack", int(Ease::InBack)},       {"OutBack", int(Ease::OutBack)},
                          {"InOutBack", int(Ease::InOutBack)}, {"InElastic", int(Ease::InElastic)},
                          {"OutElastic", int(Ease::OutElastic)}, {"InOutElastic", int(Ease::InOutElastic)},
                          {"InBounce", int(Ease::InBounce)},   {"OutBounce", int(Ease::OutBounce)},
                          {"InOutBounce", int(Ease::InOutBounce)}});

    r.Asset<Sprite>("Sprite");
    Content::RegisterFileLoader(
        ".png", "sprites",
        [](const std::filesystem::path& file, const std::string& assetPath) -> std::shared_ptr<Asset> {
            auto s = LoadSpriteFile(file, assetPath);
            s->setTypeInfo(TypeRegistry::Get().Find(typeid(Sprite)));
            return s;
        },
        &typeid(Sprite));

    r.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    r.Component<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor);
    r.Component<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    r.Component<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    r.Component<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type:" names the component in content
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount)
        .Method("SetFillAmount", &Image::SetFillAmount);
    r.Component<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);

    r.Component<Selectable>("Selectable").Field("interactable", &Selectable::interactable);
    r.Component<Button>("Button").Base<Selectable>().Field("onClick", &Button::onClick);
    r.Component<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
    r.Component<Dropdown>("Dropdown")
        .Base<Selectable>()
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value)
        .Field("captionText", &Dropdown::captionText)
        .Field("itemHeight", &Dropdown::itemHeight)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Method("SetValue", &Dropdown::SetValue)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide);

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

    r.Component<OnScreenJoystick>("OnScreenJoystick")
        .Field("horizontalAxis", &OnScreenJoystick::horizontalAxis)
        .Field("verticalAxis", &OnScreenJoystick::verticalAxis)
        .Field("handle", &OnScreenJoystick::handle)
        .Field("handleRange", &OnScreenJoystick::handleRange)
        .Field("deadZone", &OnScreenJoystick::deadZone);
    r.Component<TouchControls>("TouchControls").Field("showOnTouchScreen", &TouchControls::showOnTouchScreen);
    r.Component<OnScreenLookArea>("OnScreenLookArea")
        .Field("horizontalAxis", &OnScreenLookArea::horizontalAxis)
        .Field("verticalAxis", &OnScreenLookArea::verticalAxis)
        .Field("sensitivity", &OnScreenLookArea::sensitivity);
    r.Component<OnScreenButton>("OnScreenButton").Field("buttonName", &OnScreenButton::buttonName);
}

void InstallUI(Engine& engine) {
    RegisterUITypes();
    if (engine.GetService<UISystem>()) return;
    InstallTweens(engine);
    UISystem& ui = engine.AddService<UISystem>();
    engine.AddHook(FramePhase::Input, [&ui] { ui.ProcessInput(); }, 100);
    engine.AddHook(FramePhase::Late, [&ui] { ui.Layout(); }, 200);
    // Canvases enabled before the UI was installed.
    engine.ForEachObject(
        [&ui](GameObject* g) {
            for (Canvas* c : g->GetComponents<Canvas>())
                if (c->isActiveAndEnabled()) ui.AddCanvas(c);
        },
        false);
}

}  // namespace engine::ui
