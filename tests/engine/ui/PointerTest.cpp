/*
 * Drives the UI with mouse, touch and scripted pointer input and checks which button, if any, gets
 * the click. A press goes to the topmost graphic at the point and from there up to a button; a
 * click needs the release on that same button, and then runs the calls from the YAML followed by
 * the listeners added in code. Probe components count the YAML calls, so the counts tell a refused
 * click from a single or a repeated one.
 */
#include "UITestFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/input/InputScript.h"

namespace uitest {
namespace {

// Two 200 x 100 buttons side by side at the screen centre, and an overlay panel over Left.
const char* kButtons = R"(
objects:
  - name: HUD
    components: [{type: Canvas}]
    children:
      - name: Left
        components:
          - type: RectTransform
            anchoredPosition: [-100, 0]
            sizeDelta: [200, 100]
          - type: Image
          - type: Probe
          - type: Button
            onClick:
              - HUD/Left:Probe.Count()
        children:
          - name: Label
            components:
              - {type: RectTransform, sizeDelta: [50, 20]}
              - {type: Text, text: Play}
      - name: Right
        components:
          - type: RectTransform
            anchoredPosition: [100, 0]
            sizeDelta: [200, 100]
          - type: Image
          - type: Probe
          - type: Button
            interactable: false
            onClick:
              - HUD/Right:Probe.Count()
      - name: Overlay
        active: false
        components:
          - type: RectTransform
            anchoredPosition: [-100, 0]
            sizeDelta: [300, 300]
          - type: CanvasGroup
          - type: Image
)";
// On a 1280 x 720 screen Left covers x 440 to 640 and Right x 640 to 840. kOnLeft is also the
// centre of Left's label, so a click there lands on the label unless something covers it.
const Vec2 kOnLeft{540, 360}, kOnLeftLabel{540, 360}, kOnRight{740, 360}, kNowhere{100, 100};

TEST_F(UITest, AClickRunsTheButtonsContentCallsThenItsListeners) {
    Load(kButtons);
    std::vector<std::string> calls;
    auto* button = Get<Button>("HUD/Left");
    // The listener reads the count while it runs: 1 means the YAML call had already run, 0 would
    // mean the order was reversed.
    button->onClick.AddListener([&] { calls.push_back("listener, count " + std::to_string(Get<Probe>("HUD/Left")->count)); });
    Click(kOnLeft);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"listener, count 1"}));
    Frames(3);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 1) << "one click, one call";
}

TEST_F(UITest, AScriptedPointerTapClicksTheButtonUnderIt) {
    Load(kButtons);
    auto parsed = InputScript::Parse("0.1 pointer 540 360 tap\n0.5 pointer 740 360 tap\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error->message();
    PlayInputScript(engine, *parsed.script);
    Frames(60);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 1);
    EXPECT_EQ(Get<Probe>("HUD/Right")->count, 0) << "not interactable";
}

TEST_F(UITest, ANonInteractableButtonIgnoresClicksButInvokingItsListFromCodeStillRuns) {
    Load(kButtons);
    Click(kOnRight);
    EXPECT_EQ(Get<Probe>("HUD/Right")->count, 0);
    // Invoke goes straight to the call list; the interactable flag holds back pointer clicks, not
    // this, so the count rises to 1.
    Get<Button>("HUD/Right")->onClick.Invoke();
    EXPECT_EQ(Get<Probe>("HUD/Right")->count, 1);
    Get<Button>("HUD/Right")->interactable = true;
    Click(kOnRight);
    EXPECT_EQ(Get<Probe>("HUD/Right")->count, 2);
}

TEST_F(UITest, RemovingAllListenersKeepsTheCallsFromContent) {
    Load(kButtons);
    int listened = 0;
    auto* button = Get<Button>("HUD/Left");
    button->onClick.AddListener([&] { ++listened; });
    button->onClick.RemoveAllListeners();
    // Adds 10 so that the result tells the listeners apart: 10 means only this one ran, 11 would
    // mean the removed one did too.
    button->onClick.AddListener([&] { listened += 10; });
    Click(kOnLeft);
    EXPECT_EQ(listened, 10);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 1);
}

TEST_F(UITest, APressOnAChildGraphicGoesToTheButtonAbove) {
    Load(kButtons);
    // The hit test reports the graphic under the point, the label, not the button that will handle
    // the press.
    EXPECT_EQ(ui().HitTest(kOnLeftLabel), Obj("HUD/Left/Label"));
    Click(kOnLeftLabel);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 1);
}

TEST_F(UITest, AClickNeedsPressAndReleaseOnTheSameButton) {
    Load(kButtons);
    Get<Button>("HUD/Right")->interactable = true;
    struct Case {
        Vec2 press, release;
        int left, right;
    } cases[] = {
        {kOnLeft, kOnRight, 0, 0},   // dragged off onto another button
        {kNowhere, kOnLeft, 0, 0},   // released over a button pressed elsewhere
        {kOnLeft, kNowhere, 0, 0},
        {kOnRight, kOnRight, 0, 1},
    };
    for (const Case& c : cases) {
        // The cases share one loaded scene, so the counts start again from 0 for each one.
        Get<Probe>("HUD/Left")->count = Get<Probe>("HUD/Right")->count = 0;
        // The pointer moves before the button event because that event carries no position. A
        // frame runs after each step so that press, drag and release are handled separately.
        Input::FeedMouseMove(c.press, {0, 0});
        Input::FeedMouseButton(0, true);
        Frames(1);
        Input::FeedMouseMove(c.release, {0, 0});
        Frames(1);
        Input::FeedMouseButton(0, false);
        Frames(1);
        EXPECT_EQ(Get<Probe>("HUD/Left")->count, c.left) << c.press.x << " -> " << c.release.x;
        EXPECT_EQ(Get<Probe>("HUD/Right")->count, c.right) << c.press.x << " -> " << c.release.x;
    }
}

TEST_F(UITest, AnOverlayOnTopTakesThePressUnlessItsGroupLetsPointersThrough) {
    Load(kButtons);
    // The overlay is 300 x 300 around (540, 360), so it covers kOnLeft but ends at x 690, short of
    // kOnRight.
    Obj("HUD/Overlay")->SetActive(true);
    Click(kOnLeft);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 0) << "the later sibling is on top and consumes the press";
    EXPECT_TRUE(ui().IsPointerOverUI(kOnLeft));

    Get<CanvasGroup>("HUD/Overlay")->blocksRaycasts = false;
    Click(kOnLeft);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 1);
    EXPECT_FALSE(ui().IsPointerOverUI(kNowhere));
}

TEST_F(UITest, AGroupThatIsNotInteractableDisablesTheButtonsBelowIt) {
    Load(R"(
objects:
  - name: HUD
    components:
      - type: Canvas
      - type: CanvasGroup
        interactable: false
    children:
      - name: Go
        components:
          - {type: RectTransform, sizeDelta: [200, 100]}
          - {type: Image}
          - {type: Probe}
          - type: Button
            onClick: [HUD/Go:Probe.Count()]
)");
    Click({640, 360});
    EXPECT_EQ(Get<Probe>("HUD/Go")->count, 0);
    // The button's own flag is not set in the YAML; the group above it is what makes
    // IsInteractable false.
    EXPECT_FALSE(Get<Button>("HUD/Go")->IsInteractable());
    Get<CanvasGroup>("HUD")->interactable = true;
    EXPECT_TRUE(Get<Button>("HUD/Go")->IsInteractable());
    Click({640, 360});
    EXPECT_EQ(Get<Probe>("HUD/Go")->count, 1);
}

TEST_F(UITest, TheCanvasWithTheHigherSortOrderIsHitFirst) {
    Load(R"(
objects:
  - name: Popup
    components: [{type: Canvas, sortingOrder: 10}]
    children:
      - name: Ok
        components:
          - {type: RectTransform, sizeDelta: [200, 100]}
          - {type: Image}
          - {type: Probe}
          - {type: Button, onClick: [Popup/Ok:Probe.Count()]}
  - name: HUD
    components: [{type: Canvas}]
    children:
      - name: Under
        components:
          - {type: RectTransform, sizeDelta: [200, 100]}
          - {type: Image}
          - {type: Probe}
          - {type: Button, onClick: [HUD/Under:Probe.Count()]}
)");
    // Both buttons have the same size and are centred at (640, 360). Popup comes first in the
    // file, so hierarchy order alone would put HUD/Under on top.
    Click({640, 360});
    EXPECT_EQ(Get<Probe>("Popup/Ok")->count, 1);
    EXPECT_EQ(Get<Probe>("HUD/Under")->count, 0);
}

TEST_F(UITest, TouchesPressButtonsLikeTheMouse) {
    Load(kButtons);
    Input::FeedTouch(3, kOnLeft, TouchPhase::Began);
    Frames(1);
    Input::FeedTouch(3, kOnLeft, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 1);
    // Same point and same button as the first touch, so only the Canceled phase can keep the count
    // at 1.
    Input::FeedTouch(4, kOnLeft, TouchPhase::Began);
    Frames(1);
    Input::FeedTouch(4, kOnLeft, TouchPhase::Canceled);
    Frames(1);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 1) << "a cancelled touch is not a click";
}

TEST_F(UITest, AClickThatDestroysOtherWidgetsLeavesTheRestOfTheFramesPointersSafe) {
    Load(kButtons);
    Get<Button>("HUD/Right")->interactable = true;
    // Both fingers are released in one frame, so Right can vanish while that frame still has
    // finger 1's press on it to deal with.
    Get<Button>("HUD/Left")->onClick.AddListener([&] { engine.DestroyImmediate(Obj("HUD/Right")); });
    Input::FeedTouch(0, kOnLeft, TouchPhase::Began);
    Input::FeedTouch(1, kOnRight, TouchPhase::Began);
    Frames(1);
    Input::FeedTouch(0, kOnLeft, TouchPhase::Ended);
    Input::FeedTouch(1, kOnRight, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 1);
    EXPECT_EQ(ui().HitTest(kOnRight), nullptr);
}

TEST_F(UITest, HitTestsBetweenLayoutsSkipWidgetsDestroyedSince) {
    Load(kButtons);
    Frames(1);
    // No frame runs after this, so the hit tests work on the layout made before Left was destroyed
    // and must skip both it and its label.
    engine.DestroyImmediate(Obj("HUD/Left"));
    EXPECT_EQ(ui().HitTest(kOnLeft), nullptr);
    EXPECT_EQ(ui().HitTest(kOnRight), Obj("HUD/Right"));
}

TEST_F(UITest, AButtonHiddenWhileHeldIsNotClickedOnRelease) {
    Load(kButtons);
    Input::FeedMouseMove(kOnLeft, {0, 0});
    Input::FeedMouseButton(0, true);
    Frames(1);
    Obj("HUD/Left")->SetActive(false);
    Frames(1);
    // Active again before the release at the same point, so a count of 0 shows that hiding the
    // button dropped its press.
    Obj("HUD/Left")->SetActive(true);
    Input::FeedMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(Get<Probe>("HUD/Left")->count, 0);
}

}  // namespace
}  // namespace uitest
