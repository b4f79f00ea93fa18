/*
 * Mirrors the state of the ad SDK and the rate dialog as UI objects built in code: banner
 * placeholders, a full-screen ad with countdown and close button, and a dialog. Start builds the
 * tree once; Update then copies the current state into it on every call. The view decides nothing
 * itself: a press is passed to AdSdk or RateDialog, and the screen changes when a later Update
 * reads their new state.
 */
#include "game/ads/AdOverlayView.h"

#include <algorithm>
#include <string>

#include "engine/ads/AdSdk.h"
#include "engine/ads/RateDialog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsModule.h"

namespace game {

using namespace engine;
using namespace engine::ui;

namespace {

RectTransform* Rect(GameObject* go) { return go->GetComponent<RectTransform>(); }

// Anchors at opposite corners of the parent with no extra size make the rectangle follow the
// parent's size.
void Stretch(GameObject* go) {
    RectTransform* r = Rect(go);
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
}

void Place(GameObject* go, Vec2 centre, Vec2 size) {
    RectTransform* r = Rect(go);
    r->anchoredPosition = centre;
    r->sizeDelta = size;
}

// Called on every Update for most parts, so it accepts a null object and calls SetActive only on a
// real change.
void Show(GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

// Adds the RectTransform that Stretch, Place and the Sync methods use without a null check, so
// objects of this view should be created here.
GameObject* AdOverlayView::Make(const char* name, GameObject* parent) {
    GameObject* go = Engine::Current().CreateGameObject(name, parent->transform(), parent->scene(), true);
    go->AddComponent<RectTransform>();
    return go;
}

AdOverlayView::Labelled AdOverlayView::MakeBox(const char* name, GameObject* parent, float r, float g, float b) {
    GameObject* go = Make(name, parent);
    Image* img = go->AddComponent<Image>();
    img->color = {r, g, b, 1};
    GameObject* labelObject = Make("Label", go);
    Stretch(labelObject);
    Text* label = labelObject->AddComponent<Text>();
    label->alignment = TextAnchor::MiddleCenter;
    label->color = {1, 1, 1, 1};
    label->fontSize = 22;
    // The label covers the whole box, so it must let presses through to the box, which MakeButton
    // turns into a button.
    label->raycastTarget = false;
    return {Ref<GameObject>(go), Ref<Text>(label)};
}

AdOverlayView::Labelled AdOverlayView::MakeButton(const char* name, GameObject* parent) {
    Labelled b = MakeBox(name, parent, 0.95f, 0.55f, 0.12f);
    b.object->AddComponent<Button>();
    return b;
}

void AdOverlayView::Start() {
    // The canvas is laid out in screen pixels: the network reports banners in pixels.
    GameObject* root = Make("AdOverlay", gameObject());
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    root_.Reset(root);

    bannerRoot_.Reset(Make("Banners", root));
    Stretch(bannerRoot_.get());

    fullScreen_ = MakeBox("FullScreen", root, 0.05f, 0.06f, 0.10f);
    Stretch(fullScreen_.object.get());
    fullScreen_.label->fontSize = 40;
    countdown_ = MakeBox("Countdown", fullScreen_.object.get(), 0.05f, 0.06f, 0.10f);
    Place(countdown_.object.get(), {0, -80}, {600, 50});
    close_ = MakeButton("Close", fullScreen_.object.get());
    RectTransform* cr = Rect(close_.object.get());
    // Anchors and pivot in the top right corner keep the button 20 units in from both edges at any
    // screen size.
    cr->anchorMin = cr->anchorMax = {1, 1};
    cr->pivot = {1, 1};
    cr->anchoredPosition = {-20, -20};
    cr->sizeDelta = {140, 60};
    close_.label->text = "CLOSE";
    // Nothing is hidden here; SyncFullScreen does that once the SDK no longer reports a
    // full-screen ad.
    close_.object->GetComponent<Button>()->onClick.AddListener([] { ads::AdSdk::Current().CloseFullScreenAd(); });

    // The dialog: a dimmed screen that takes every press, a card, its texts and up to three buttons.
    GameObject* dialog = Make("RateDialog", root);
    Stretch(dialog);
    dialog->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
    dialog_.Reset(dialog);
    GameObject* card = Make("Card", dialog);
    Place(card, {0, 0}, {620, 320});
    card->AddComponent<Image>()->color = {0.12f, 0.15f, 0.24f, 1};
    Labelled title = MakeBox("Title", card, 0.12f, 0.15f, 0.24f);
    Place(title.object.get(), {0, 110}, {580, 60});
    title.label->fontSize = 34;
    dialogTitle_ = title.label;
    Labelled message = MakeBox("Message", card, 0.12f, 0.15f, 0.24f);
    Place(message.object.get(), {0, 30}, {580, 80});
    dialogMessage_ = message.label;
    // Buttons start at x -200, 0 and 200; SyncRateDialog moves the shown ones whenever a dialog is
    // up.
    for (int i = 0; i < 3; ++i) {
        Labelled b = MakeButton(("Button" + std::to_string(i)).c_str(), card);
        Place(b.object.get(), {-200.0f + 200.0f * float(i), -100}, {180, 64});
        // Captures the index, not the outcome, because the same button object serves different
        // dialogs. The size test covers a button that has no outcome in the current one.
        b.object->GetComponent<Button>()->onClick.AddListener([self = Ref<AdOverlayView>(this), i] {
            AdOverlayView* view = self.get();
            if (view && size_t(i) < view->dialogOutcomes_.size())
                RateDialog::Current().Answer(MessageState(view->dialogOutcomes_[size_t(i)]));
        });
        dialogButtons_.push_back(b);
    }
    Engine::Current().Activate(root);
    // Syncs at once, so parts with nothing to show are hidden without waiting for the next Update.
    Update();
}

void AdOverlayView::Update() {
    // The Sync methods use the objects made in Start, so nothing may run before the root exists.
    if (!root_) return;
    SyncBanners();
    SyncFullScreen();
    SyncRateDialog();
}

void AdOverlayView::SyncBanners() {
    const ads::AdOverlay overlay = ads::AdSdk::Current().overlay();
    // The pool grows to the largest number of banners seen and never shrinks. If two banners
    // become one, the second box is hidden below and used again later.
    while (banners_.size() < overlay.banners.size()) {
        Labelled b = MakeBox("Banner", bannerRoot_.get(), 0.90f, 0.90f, 0.92f);
        b.label->color = {0.1f, 0.1f, 0.1f, 1};
        RectTransform* r = Rect(b.object.get());
        // Anchor and pivot both sit in the top left corner, which makes the reported pixel
        // position usable as the anchored position.
        r->anchorMin = r->anchorMax = {0, 1};
        r->pivot = {0, 1};
        Engine::Current().Activate(b.object.get());
        banners_.push_back(b);
    }
    for (size_t i = 0; i < banners_.size(); ++i) {
        const bool shown = i < overlay.banners.size();
        Show(banners_[i].object.get(), shown);
        if (!shown) continue;
        const ads::BannerPlaceholder& p = overlay.banners[i];
        RectTransform* r = Rect(banners_[i].object.get());
        // Reported y grows downwards and UI y upwards, so a banner at y 50 is placed at -50.
        r->anchoredPosition = {float(p.x), -float(p.y)};  // pixels from the top left
        r->sizeDelta = {float(p.width), float(p.height)};
        banners_[i].label->text = p.testAd ? "Test ad: banner" : "Ad: banner";
    }
}

void AdOverlayView::SyncFullScreen() {
    const ads::AdOverlay overlay = ads::AdSdk::Current().overlay();
    Show(fullScreen_.object.get(), overlay.fullScreen);
    // The countdown and close button are children of the hidden box, so they need no update.
    if (!overlay.fullScreen) return;
    fullScreen_.label->text = std::string(overlay.ad.testAd ? "Test ad: " : "Ad: ") + ads::ToString(overlay.ad.format);
    const bool counting = overlay.ad.rewardSecondsLeft > 0;
    Show(countdown_.object.get(), counting);
    // Adding 0.999 before the cut to int rounds up: 4.2 seconds shows 5, while exactly 4 still
    // shows 4.
    if (counting) countdown_.label->text = "Reward in " + std::to_string(int(overlay.ad.rewardSecondsLeft + 0.999f)) + " s";
    Show(close_.object.get(), overlay.ad.closeButton);
}

void AdOverlayView::SyncRateDialog() {
    RateDialog& d = RateDialog::Current();
    const RateDialogContent* content = d.current();
    Show(dialog_.get(), content != nullptr);
    if (!content) return;
    dialogTitle_->text = content->title;
    dialogMessage_->text = content->message;
    const auto buttons = d.buttons();
    // Rebuilt on each sync in button order. The shown buttons come first, so the entry at index i
    // belongs to button i, as the click handler expects.
    dialogOutcomes_.clear();
    for (size_t i = 0; i < dialogButtons_.size(); ++i) {
        const bool shown = i < buttons.size();
        Show(dialogButtons_[i].object.get(), shown);
        if (!shown) continue;
        dialogButtons_[i].label->text = buttons[i].first;
        dialogOutcomes_.push_back(int(buttons[i].second));
        // The shown buttons in a row centred under the message, 200 units apart.
        const float x = 200.0f * (float(i) - 0.5f * float(std::min(buttons.size(), dialogButtons_.size()) - 1));
        // One button gets x 0, two get -100 and 100, three get -200, 0 and 200. The min keeps the
        // row centred if the dialog offers more buttons than there are objects, and it is at least
        // 1 here because a button is being shown.
        Rect(dialogButtons_[i].object.get())->anchoredPosition = {x, -100};
    }
}

namespace {
const engine::TypeRegistrar registrar(kAdsTypes, "AdOverlayView",
                                      [](engine::TypeRegistry& r) { r.Component<AdOverlayView>("AdOverlayView"); });
}  // namespace

}  // namespace game
