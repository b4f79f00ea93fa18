#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

// Draws what the stand-in ad network and the rate dialog have on screen, on a canvas above every
// scene: a labelled box per shown banner, the full-screen ad with its countdown and close button,
// and the rate-us dialog with its buttons. In a window the player closes ads and answers the
// dialog here; headless the stand-ins answer themselves and the view only mirrors them. Put it
// beside the persistent ad facade: it builds its canvas under its own object at its first frame.
class AdOverlayView : public engine::Component {
public:
    static constexpr int kSortingOrder = 30000;  // above every scene canvas and the loading cover

    void Start() override;
    void Update() override;

private:
    struct Labelled {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::ui::Text> label;
    };
    engine::GameObject* Make(const char* name, engine::GameObject* parent);
    Labelled MakeBox(const char* name, engine::GameObject* parent, float r, float g, float b);
    Labelled MakeButton(const char* name, engine::GameObject* parent);
    void SyncBanners();
    void SyncFullScreen();
    void SyncRateDialog();

    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> bannerRoot_;
    std::vector<Labelled> banners_;
    Labelled fullScreen_, countdown_, close_;
    engine::Ref<engine::GameObject> dialog_;
    engine::Ref<engine::ui::Text> dialogTitle_, dialogMessage_;
    std::vector<Labelled> dialogButtons_;  // rate, remind, decline slots
    std::vector<int> dialogOutcomes_;      // the outcome each shown slot gives
};

}  // namespace game
