/*
 * Renders scenes with a canvas offscreen and checks the UI by reading pixels back, then checks how
 * presses are shared between the UI and colliders in the scene. Each test installs the modules it
 * needs, loads a scene from text, runs frames and looks at the captured image or at a click
 * counter. The canvas is laid out at 1280 x 720 and shown at 320 x 180, so four canvas units make
 * one pixel. Captured rows count from the top, while pointer positions count from the bottom.
 */
#include "RenderFixture.h"
#include "engine/content/SceneManager.h"
#include "engine/content/ScreenTransition.h"
#include "engine/content/TransitionSettings.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/picking/ColliderPointer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIModule.h"

using namespace engine;

namespace {
// A black view with a canvas laid out for 1280 x 720 (shown at a quarter of that).
const char* kHud = R"(
objects:
  - name: Cam
    components:
      - type: Camera
        backgroundColor: [0, 0, 0]
  - name: HUD
    components:
      - type: Canvas
    children:
      - name: Bar
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [1, 0]
            pivot: [0, 0]
            sizeDelta: [0, 80]
          - type: Image
            color: [1, 0, 0, 1]
            fillMethod: Horizontal
            fillAmount: 0.5
      - name: Dial
        components:
          - type: RectTransform
            sizeDelta: [400, 400]
          - type: Image
            color: [0, 1, 0, 1]
            fillMethod: Radial360
            fillOrigin: 2
            fillAmount: 0.25
      - name: Faded
        components:
          - type: RectTransform
            anchorMin: [0, 1]
            anchorMax: [0, 1]
            pivot: [0, 1]
            sizeDelta: [200, 200]
          - type: CanvasGroup
            alpha: 0.5
          - type: Image
      - name: Label
        components:
          - type: RectTransform
            anchorMin: [1, 1]
            anchorMax: [1, 1]
            pivot: [1, 1]
            sizeDelta: [600, 160]
          - type: Text
            text: HELLO
            fontSize: 120
            color: [1, 1, 1, 1]
            alignment: MiddleCenter
)";

struct Rgb {
    int r, g, b;
};
// Takes a row counted from the top and leaves out alpha; the coordinates must lie inside the
// image.
Rgb At(const Image& img, int x, int yFromTop) {
    const uint8_t* p = img.at(x, yFromTop);
    return {p[0], p[1], p[2]};
}

class UIOverlay : public OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        // An early return in the base SetUp does not stop this one. Without a renderer the UI is
        // not installed, and the test skips at REQUIRE_GL.
        if (!renderer) return;
        // The types must be known before a scene is loaded, because the scene text names them.
        ui::RegisterUITypes();
        ui::InstallUI(*engine);
    }
};
}  // namespace

TEST_F(UIOverlay, DrawsFilledImagesGroupOpacityAndTextOverTheScene) {
    REQUIRE_GL();
    Load(kHud);
    // The image's "type" field cannot be written in a scene file (the component's own key), so set it here.
    for (const char* path : {"HUD/Bar", "HUD/Dial"}) engine->Find(path)->GetComponent<ui::Image>()->type = ui::ImageType::Filled;
    engine->Frame(1.0f / 60);
    Image img = renderer->Capture();
    // The bar along the bottom is filled from the left to half the width.
    EXPECT_GT(At(img, kWidth / 4, kHeight - 5).r, 240);
    // The bar is 80 / 4 = 20 pixels high, so five rows from the bottom is inside it. The fill ends
    // at column 160 and this samples column 240.
    EXPECT_EQ(At(img, kWidth * 3 / 4, kHeight - 5).r, 0);
    // The dial (100 px square, centred) shows a quarter turn clockwise from the top: top-right only.
    int cx = kWidth / 2, cy = kHeight / 2;
    // The dial reaches 50 pixels from the centre each way, so 25 across and 25 up or down lands
    // inside each quarter.
    EXPECT_GT(At(img, cx + 25, cy - 25).g, 240);
    EXPECT_EQ(At(img, cx - 25, cy - 25).g, 0);
    EXPECT_EQ(At(img, cx + 25, cy + 25).g, 0);
    EXPECT_EQ(At(img, cx - 25, cy + 25).g, 0);
    // A white image under a half-opacity group is half grey on black.
    EXPECT_NEAR(At(img, 20, 20).r, 128, 3);
    // The label's glyphs are white pixels in the top-right box (150 x 40 px).
    int white = 0;
    // Counting by green is enough here: the dial's square begins at row 90 - 50 = 40, just below
    // this area, and the red bar is at the bottom.
    for (int y = 0; y < 40; ++y)
        for (int x = kWidth - 150; x < kWidth; ++x)
            if (At(img, x, y).g > 200) ++white;
    EXPECT_GT(white, 100);
}

TEST_F(UIOverlay, TheTransitionCoverIsDrawnOverEverything) {
    REQUIRE_GL();
    RegisterScreenTransitionTypes();
    SceneManager::Install(*engine);
    Load(kHud);
    auto settings = std::make_shared<TransitionSettings>();
    // With no cover time the cover is complete on the first frame, and the 30 second hold keeps it
    // up during the capture.
    settings->coverDuration = 0;
    settings->holdDuration = 30;
    settings->color = {0.2f, 0.4f, 1.0f, 1};
    ASSERT_TRUE(ScreenTransition::Request("Next", settings));
    engine->Frame(1.0f / 60);
    Image img = renderer->Capture();
    // The points lie on the faded image, the dial and the bar, each of which would show its own
    // colour if it were drawn above the cover.
    for (auto [x, y] : {std::pair{5, 5}, {kWidth / 2, kHeight / 2}, {kWidth / 4, kHeight - 5}}) {
        Rgb c = At(img, x, y);
        // The colour's channels scaled to bytes: 0.2 * 255 = 51 and 0.4 * 255 = 102.
        EXPECT_NEAR(c.r, 51, 2);
        EXPECT_NEAR(c.g, 102, 2);
        EXPECT_NEAR(c.b, 255, 2);
    }
}

namespace {
// Counts the presses delivered to its object, so a test can tell a press that arrived from one
// that did not.
class ClickCounter : public Component {
public:
    int clicks = 0;
    void OnMouseDown() override { ++clicks; }
};

// The target is straight ahead of the camera and so in the middle of the picture. The panel is 320
// / 4 = 80 pixels wide over the full height, clear of the centre at column 160.
const char* kClickable = R"(
objects:
  - name: Cam
    tag: MainCamera
    components:
      - type: Camera
  - name: Target
    position: [0, 0, 5]
    components:
      - type: BoxCollider
  - name: HUD
    components:
      - type: Canvas
    children:
      - name: LeftPanel
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [0, 1]
            pivot: [0, 0.5]
            sizeDelta: [320, 0]
          - type: Image
)";
}  // namespace

TEST_F(UIOverlay, APressOnAColliderReachesItsComponentsUnlessTheUITakesIt) {
    REQUIRE_GL();
    RegisterPhysicsTypes();
    InstallPhysics(*engine);
    InstallInput(*engine);
    InstallColliderPointer(*engine);
    // Loaded after the physics types are registered, since the scene names a BoxCollider.
    Load(kClickable);
    GameObject* target = engine->Find("Target");
    ASSERT_NE(target, nullptr);
    auto* counter = target->AddComponent<ClickCounter>();
    // Frames run after each placement of the target and before the next press, so the modules have
    // seen where it is.
    for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60);

    // The position is fed before the button so the press happens there. Press and release get a
    // frame each; fed together, no frame would see the button held.
    auto click = [&](Vec2 at) {
        Input::FeedMouseMove(at, Vec2(0.0f));
        Input::FeedMouseButton(0, true);
        engine->Frame(1.0f / 60);
        Input::FeedMouseButton(0, false);
        engine->Frame(1.0f / 60);
    };
    click({kWidth / 2.0f, kHeight / 2.0f});
    EXPECT_EQ(counter->clicks, 1);
    click({kWidth / 2.0f, kHeight - 3.0f});  // above the box: empty sky
    EXPECT_EQ(counter->clicks, 1);
    target->transform()->setPosition({-2.2f, 0, 5});  // now behind the left panel
    for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60);
    click({40, kHeight / 2.0f});
    EXPECT_EQ(counter->clicks, 1);
    // A touch that begins on it counts like a click.
    target->transform()->setPosition({0, 0, 5});
    for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60);
    // The same finger id is used for the beginning and the end, which makes them one touch.
    Input::FeedTouch(3, {kWidth / 2.0f, kHeight / 2.0f}, TouchPhase::Began);
    engine->Frame(1.0f / 60);
    Input::FeedTouch(3, {kWidth / 2.0f, kHeight / 2.0f}, TouchPhase::Ended);
    engine->Frame(1.0f / 60);
    // One more than before: the end of the touch must not count as a second press.
    EXPECT_EQ(counter->clicks, 2);
}
