/*
 * Checks how UI rectangles, canvas scale, opacity and draw order are computed. The first two tests
 * call ComputeRect and ComputeScale directly on standalone objects; the others load a YAML scene,
 * run a frame to bring layout and the draw list up to date, then compare screen rectangles or draw
 * items. Coordinates start at the bottom left with y going up, and the expected values fit a 1280
 * x 720 screen with a canvas scale of 1 unless a test resizes it.
 */
#include "UITestFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

struct RectCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UIRect expected;  // inside a 1000 x 500 parent at (0, 0)
};

// The anchors pick a span of the parent, sizeDelta is added to the size of that span, and the
// pivot is the point of the result that lands on the anchor plus anchoredPosition. Top-right case:
// the anchor (1000, 500) moves by (-5, -5) to (995, 495), and with pivot (1, 1) the 200 x 100 box
// starts at (795, 395). Stretched case: 1000 - 20 by 500 - 40 gives 980 x 460, starting at (10,
// 20).
TEST(RectTransformRect, FollowsAnchorsPivotAndSizeWithinTheParent) {
    const RectCase cases[] = {
        {"fixed size at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{450, 225}, {100, 50}}},
        {"moved from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {{460, 205}, {100, 50}}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {{10, 20}, {980, 460}}},
        {"top-right corner, pivot at its own corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {200, 100}, {{795, 395}, {200, 100}}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {{0, 0}, {1000, 80}}},
    };
    for (const RectCase& c : cases) {
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        EXPECT_EQ(rt.ComputeRect({{0, 0}, {1000, 500}}), c.expected) << c.name;
    }
}

// The expected values fit a 1280 x 720 reference. With match 0.5, 2560 x 360 has a width ratio of
// 2 and a height ratio of 0.5; the result 1 is their geometric mean, where a plain average would
// give 1.25.
TEST(CanvasScale, StretchesTheReferenceResolutionToTheScreen) {
    struct Case {
        CanvasScaleMode mode;
        float match;
        int w, h;
        float expected;
    } cases[] = {
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1280, 720, 1.0f},
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, 2560, 1440, 2.0f},
        {CanvasScaleMode::ScaleWithScreenSize, 0.0f, 640, 1440, 0.5f},  // follows the width only
        {CanvasScaleMode::ScaleWithScreenSize, 1.0f, 640, 1440, 2.0f},  // follows the height only
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, 2560, 360, 1.0f},  // twice as wide, half as high
        {CanvasScaleMode::ConstantPixelSize, 0.5f, 2560, 1440, 1.5f},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.scaleMode = c.mode;
        canvas.matchWidthOrHeight = c.match;
        canvas.scaleFactor = 1.5f;
        EXPECT_NEAR(canvas.ComputeScale(c.w, c.h), c.expected, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    }
}

// Panel has scale 2 and group opacity 0.5. Below it, Icon adds a nested group, Solo ignores its
// parent groups, Invisible has a colour with alpha 0, and Label draws text instead of an image.
const char* kPanelScene = R"(
objects:
  - name: HUD
    components:
      - type: Canvas
    children:
      - name: Panel
        scale: [2, 2, 1]
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [0, 0]
            pivot: [0, 0]
            anchoredPosition: [100, 100]
            sizeDelta: [200, 100]
          - type: CanvasGroup
            alpha: 0.5
          - type: Image
            color: [1, 0, 0, 0.8]
        children:
          - name: Icon
            components:
              - type: RectTransform
                anchorMin: [1, 1]
                anchorMax: [1, 1]
                sizeDelta: [20, 10]
              - type: CanvasGroup
                alpha: 0.5
              - type: Image
          - name: Solo
            components:
              - type: RectTransform
              - type: CanvasGroup
                alpha: 0.25
                ignoreParentGroups: true
              - type: Image
          - name: Invisible
            components:
              - type: RectTransform
              - type: Image
                color: [1, 1, 1, 0]
          - name: Label
            components:
              - type: RectTransform
              - type: Text
                text: Hi
                fontSize: 10
)";

// Icon traced: its centre is at (200, 100) in the panel, so it starts at (190, 95); doubled from
// the pivot at (100, 100) that is (480, 290), and 20 x 10 becomes 40 x 20.
TEST_F(UITest, ChildRectanglesFollowTheParentsScaleAroundItsPivot) {
    Load(kPanelScene);
    Frames(1);
    // The panel is 200 x 100 at (100, 100), doubled around its bottom-left pivot.
    EXPECT_EQ(Get<RectTransform>("HUD/Panel")->screenRect(), (UIRect{{100, 100}, {400, 200}}));
    // The icon is centred on the panel's top-right corner, in the panel's doubled units.
    EXPECT_EQ(Get<RectTransform>("HUD/Panel/Icon")->screenRect(), (UIRect{{480, 290}, {40, 20}}));
    // rect() stays in the widget's own units, without the parent's scale.
    EXPECT_EQ(Get<RectTransform>("HUD/Panel/Icon")->rect().size, Vec2(20, 10));
}

TEST_F(UITest, ALargerScreenScalesEveryRectangleWithTheCanvas) {
    // Twice 1280 x 720 in both directions gives a canvas scale of 2, so the panel's position and
    // size both double.
    Screen::SetSize(2560, 1440);
    Load(kPanelScene);
    Frames(1);
    EXPECT_EQ(Get<RectTransform>("HUD/Panel")->screenRect(), (UIRect{{200, 200}, {800, 400}}));
    for (const UIDrawItem& item : ui().drawList())
        if (item.kind == UIDrawItem::Kind::Text) EXPECT_FLOAT_EQ(item.fontSize, 40.0f);  // 10 x panel 2 x canvas 2
}

TEST_F(UITest, NestedGroupsMultiplyOpacityUnlessAGroupIgnoresItsParents) {
    Load(kPanelScene);
    Frames(1);
    std::map<std::string, float> alpha;
    for (const UIDrawItem& item : ui().drawList()) alpha[item.object->name()] = item.color.a;
    EXPECT_FLOAT_EQ(alpha["Panel"], 0.4f);   // 0.8 x 0.5
    EXPECT_FLOAT_EQ(alpha["Icon"], 0.25f);   // 1 x 0.5 x 0.5
    EXPECT_FLOAT_EQ(alpha["Solo"], 0.25f);   // its own group only
    EXPECT_EQ(alpha.count("Invisible"), 0u) << "fully transparent widgets are not drawn";
    EXPECT_EQ(alpha.count("Label"), 1u);
}

TEST_F(UITest, OpacityChangesShowInTheSameFramesDrawList) {
    Load(kPanelScene);
    Frames(1);
    // With the panel at 0, Panel, Icon and Label multiply to 0 and drop out of the list; Solo
    // keeps its own 0.25.
    Get<CanvasGroup>("HUD/Panel")->alpha = 0;
    Frames(1);
    ASSERT_EQ(ui().drawList().size(), 1u);
    EXPECT_EQ(ui().drawList()[0].object->name(), "Solo") << "only the group that ignores its parents stays";
}

// Top comes first in the file but has sortingOrder 5, so its widget has to be drawn last. Hidden
// and Disabled show that an inactive object and a disabled Image give no draw items.
const char* kOrderScene = R"(
objects:
  - name: Top
    components:
      - type: Canvas
        sortingOrder: 5
    children:
      - name: Front
        components: [{type: RectTransform}, {type: Image}]
  - name: Bottom
    components:
      - type: Canvas
    children:
      - name: A
        components: [{type: RectTransform}, {type: Image}]
        children:
          - name: A1
            components: [{type: RectTransform}, {type: Image}]
      - name: Hidden
        active: false
        components: [{type: RectTransform}, {type: Image}]
      - name: Disabled
        components:
          - {type: RectTransform}
          - type: Image
            enabled: false
      - name: B
        components: [{type: RectTransform}, {type: Text, text: b}]
)";

TEST_F(UITest, DrawOrderIsCanvasSortOrderThenHierarchyOrder) {
    Load(kOrderScene);
    Frames(1);
    std::vector<std::string> order;
    for (const UIDrawItem& item : ui().drawList()) order.push_back(item.object->name());
    EXPECT_EQ(order, (std::vector<std::string>{"A", "A1", "B", "Front"}));
    for (size_t i = 0; i < ui().drawList().size(); ++i) EXPECT_EQ(ui().drawList()[i].order, int(i));
    EXPECT_EQ(ui().drawList().back().canvasSortingOrder, 5);
}

TEST_F(UITest, ASliderStretchesItsFillToTheValue) {
    Load(R"(
objects:
  - name: HUD
    components: [{type: Canvas}]
    children:
      - name: Health
        components:
          - type: RectTransform
            sizeDelta: [400, 20]
          - type: Slider
            minValue: 0
            maxValue: 100
            value: 25
            fillRect: HUD/Health/Fill:RectTransform
        children:
          - name: Fill
            components:
              - type: RectTransform
                anchorMin: [0, 0]
                anchorMax: [1, 1]
                sizeDelta: [0, 0]
              - type: Image
)");
    Frames(1);
    // Health is centred at (640, 360), so it covers x 440 to 840 and y 350 to 370. Value 25 in a
    // range of 0 to 100 is a quarter of 400, a fill 100 wide.
    EXPECT_EQ(Get<RectTransform>("HUD/Health/Fill")->screenRect(), (UIRect{{440, 350}, {100, 20}}));
    // Below minValue, so the value is clamped to 0 and the fill collapses.
    Get<Slider>("HUD/Health")->SetValue(-30);
    Frames(1);
    EXPECT_FLOAT_EQ(Get<Slider>("HUD/Health")->value, 0.0f);
    EXPECT_FLOAT_EQ(Get<RectTransform>("HUD/Health/Fill")->screenRect().size.x, 0.0f);
}

}  // namespace
}  // namespace uitest
