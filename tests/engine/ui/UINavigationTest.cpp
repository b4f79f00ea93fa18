/*
 * Checks moving a selection between buttons with keys and gamepad, and pressing the selected one.
 * The fixture loads a menu written as YAML, feeds raw input and steps the engine, then reads the
 * selection, the Probe counters on the buttons and the draw list. With nothing selected, the first
 * direction press only picks the first candidate in draw order, so many tests open with a Right
 * tap to reach A1 and a second one to reach A2. Candidates are worked out from what a pointer
 * could press at that moment, so hiding, covering or disabling a button changes where the next
 * press goes.
 */
#include "UITestFixture.h"

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UINavigation.h"

namespace uitest {
namespace {

// Builds one list entry to be placed under a canvas's children, so its indentation has to match
// the text MenuYaml puts around it. The path goes into the click call, for example
// Menu/A2:Probe.Count(), which makes each button count its own presses. The CanvasGroup is there
// for tests that change alpha, interactable or blocksRaycasts on a single button.
std::string ButtonYaml(const std::string& path, const std::string& name, int x, int y) {
    const std::string me = path + "/" + name;
    return "      - name: " + name + "\n        components:\n" +
           "          - {type: RectTransform, anchoredPosition: [" + std::to_string(x) + ", " + std::to_string(y) +
           "], sizeDelta: [200, 100]}\n"
           "          - {type: Image}\n"
           "          - {type: CanvasGroup}\n"
           "          - {type: Probe}\n"
           "          - {type: Button, onClick: [" + me + ":Probe.Count()]}\n"
           "        children:\n"
           "          - name: Label\n"
           "            components: [{type: RectTransform, sizeDelta: [80, 30]}, {type: Text, text: " + name + "}]\n";
}

// A menu of 200 x 100 buttons in two rows of three, centres 300 px apart across and 200 px apart
// down: A1 A2 A3 over B1 B2 B3, A2 at (640, 460). Cover (inactive) is an image over A2. Panel
// (inactive) is a canvas on top with a full-screen blocker and buttons P1, P2 in its middle.
std::string MenuYaml() {
    std::string y = "objects:\n  - name: Menu\n    components: [{type: Canvas}]\n    children:\n";
    const char* names[] = {"A1", "A2", "A3", "B1", "B2", "B3"};
    // Column is i % 3 and row is i < 3: B2 has i = 4, so x = -300 + 300 * 1 = 0 and y = -100. On
    // the 1280 x 720 screen that is (640, 260).
    for (int i = 0; i < 6; ++i) y += ButtonYaml("Menu", names[i], -300 + 300 * (i % 3), i < 3 ? 100 : -100);
    // Cover comes after the buttons among the children and so draws over them. At 220 x 120 it
    // hides all of A2, which is 200 x 100.
    y += "      - name: Cover\n        active: false\n"
         "        components: [{type: RectTransform, anchoredPosition: [0, 100], sizeDelta: [220, 120]}, {type: Image}]\n";
    y += "  - name: Panel\n    active: false\n    components: [{type: Canvas, sortingOrder: 10}]\n    children:\n"
         "      - name: Blocker\n"
         "        components: [{type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}, {type: Image}]\n";
    y += ButtonYaml("Panel", "P1", -150, 0) + ButtonYaml("Panel", "P2", 150, 0);
    return y;
}

class NavigationTest : public UITest {
protected:
    // The base constructor has already installed input and UI, which the scene's components need.
    NavigationTest() { Load(MenuYaml()); }

    Selectable* selected() { return ui().navigation().selected(); }
    Button* B(const std::string& path) { return Get<Button>(path); }
    int Count(const std::string& path) { return Get<Probe>(path)->count; }
    // A key pressed in one frame and released in the next.
    void Tap(KeyCode key) {
        // The release gets a frame of its own, so that the next tap of the same key is a new press
        // and not a held one.
        Input::FeedKey(key, true);
        engine.Frame(kDt);
        Input::FeedKey(key, false);
        engine.Frame(kDt);
    }
    void PadTap(GamepadButton b) {
        Input::FeedGamepadButton(b, true);
        engine.Frame(kDt);
        Input::FeedGamepadButton(b, false);
        engine.Frame(kDt);
    }
    std::vector<UIDrawItem> FrameItems() {
        std::vector<UIDrawItem> out;
        for (const UIDrawItem& item : ui().drawList())
            if (item.navigationFrame) out.push_back(item);
        return out;
    }
};

TEST_F(NavigationTest, DirectionsPickTheNearestCandidateThatWay) {
    struct Step {
        KeyCode key;
        const char* expected;
    } steps[] = {
        {KeyCode::DownArrow, "Menu/A1"},   // nothing selected: the first in draw order, whatever the direction
        {KeyCode::RightArrow, "Menu/A2"},
        {KeyCode::RightArrow, "Menu/A3"},
        {KeyCode::RightArrow, "Menu/A3"},  // nothing further: the selection stays
        {KeyCode::DownArrow, "Menu/B3"},
        {KeyCode::LeftArrow, "Menu/B2"},   // straight across beats the nearer-by-angle A2
        {KeyCode::UpArrow, "Menu/A2"},
        {KeyCode::UpArrow, "Menu/A2"},
        {KeyCode::LeftArrow, "Menu/A1"},
        {KeyCode::DownArrow, "Menu/B1"},
    };
    // Each step starts from the selection the one before it left, so the rows of the table cannot
    // be reordered or removed one by one.
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_EQ(selected(), B(s.expected)) << "after " << KeyCodeName(s.key) << " expected " << s.expected;
    }
    EXPECT_EQ(Count("Menu/A1") + Count("Menu/B1"), 0) << "moving presses nothing";
}

TEST_F(NavigationTest, ANearButtonSlightlyOffTheLineBeatsAFarOneStraightThatWay) {
    // Distance counts as well as direction: from A1, B2 is about 179 px away and slightly to the
    // side, while B1 is 400 px away in a straight line. From B2 the next Down goes to B1, 240
    // below and 80 across, and not to B3, which is only 40 below but 520 across.
    Get<RectTransform>("Menu/B1")->anchoredPosition = {-300, -300};  // 400 straight below A1
    Get<RectTransform>("Menu/B2")->anchoredPosition = {-220, -60};   // 160 below, 80 across
    Tap(KeyCode::RightArrow);                                        // A1
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(selected(), B("Menu/B2"));
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(selected(), B("Menu/B1"));
}

TEST_F(NavigationTest, SubmitRunsTheSelectedButtonsOnClickListOnceAsATapWould) {
    std::vector<std::string> calls;
    // The listener notes the counter at the time it runs, so "after 1" proves that the call from
    // the scene came first.
    B("Menu/A2")->onClick.AddListener([&] { calls.push_back("listener after " + std::to_string(Count("Menu/A2"))); });
    Tap(KeyCode::RightArrow);
    Tap(KeyCode::RightArrow);
    ASSERT_EQ(selected(), B("Menu/A2"));
    Tap(KeyCode::Return);
    EXPECT_EQ(Count("Menu/A2"), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"listener after 1"})) << "content calls first, as for a tap";
    Frames(5);
    EXPECT_EQ(Count("Menu/A2"), 1) << "one press, one call";
    for (const char* other : {"Menu/A1", "Menu/A3", "Menu/B1", "Menu/B2", "Menu/B3"}) EXPECT_EQ(Count(other), 0) << other;
    EXPECT_EQ(selected(), B("Menu/A2")) << "a press of its own keeps the selection";
    // Submit presses through a pointer id of its own, which must be let go again once the press is
    // over.
    EXPECT_FALSE(ui().IsPointerHeld(UISystem::kNavigationPointer));
}

// Each way takes A2 out by a different rule and then undoes it. The candidate list is checked
// directly and again through the keys: two Right taps go from A1 straight to A3, and after the
// undo Left finds A2 between them.
TEST_F(NavigationTest, ButtonsAPointerCouldNotPressAreSkipped) {
    struct Way {
        const char* what;
        std::function<void(bool off)> set;
    } ways[] = {
        {"its own interactable flag", [this](bool off) { B("Menu/A2")->interactable = !off; }},
        {"its component disabled", [this](bool off) { B("Menu/A2")->setEnabled(!off); }},
        {"its object inactive", [this](bool off) { Obj("Menu/A2")->SetActive(!off); }},
        {"a group that is not interactable", [this](bool off) { Get<CanvasGroup>("Menu/A2")->interactable = !off; }},
        {"a group that lets pointers through", [this](bool off) { Get<CanvasGroup>("Menu/A2")->blocksRaycasts = !off; }},
        {"an image drawn over it", [this](bool off) { Obj("Menu/Cover")->SetActive(off); }},
        {"its centre off the screen", [this](bool off) { Get<RectTransform>("Menu/A2")->anchoredPosition = {0, off ? 400.0f : 100.0f}; }},
    };
    for (const Way& w : ways) {
        // Clearing makes every round start without a selection; otherwise the first Right would
        // move on from the A2 the previous round ended on.
        ui().navigation().Clear();
        w.set(true);
        Frames(1);
        const auto candidates = ui().navigation().Candidates(ui());
        EXPECT_EQ(candidates.size(), 5u) << w.what;
        for (const auto& c : candidates) EXPECT_NE(c.widget, B("Menu/A2")) << w.what;
        Tap(KeyCode::RightArrow);
        Tap(KeyCode::RightArrow);
        EXPECT_EQ(selected(), B("Menu/A3")) << w.what;
        w.set(false);
        Tap(KeyCode::LeftArrow);
        EXPECT_EQ(selected(), B("Menu/A2")) << w.what << ", undone";
    }
    // The last round left A2 selected. The selection is checked again before a press is carried
    // out, so Return drops it and calls nothing.
    B("Menu/A2")->interactable = false;  // selected, then made unpressable: Submit presses nothing
    Tap(KeyCode::Return);
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(Count("Menu/A2"), 0);
}

TEST_F(NavigationTest, TheTopmostCanvasWithButtonsTakesTheSelection) {
    Tap(KeyCode::RightArrow);
    ASSERT_EQ(selected(), B("Menu/A1"));
    Obj("Panel")->SetActive(true);
    // A frame without any input is enough to drop the selection, since A1 can no longer be reached
    // under the blocker.
    Frames(1);
    EXPECT_EQ(selected(), nullptr) << "the menu below the panel is out of reach";
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(selected(), B("Panel/P1"));
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(selected(), B("Panel/P2"));
    Tap(KeyCode::Return);
    // The selection has moved to the panel's canvas, so Return goes to P2 and the menu underneath
    // gets no press.
    EXPECT_EQ(Count("Panel/P2"), 1);
    EXPECT_EQ(Count("Menu/A3"), 0);

    // Without buttons the panel's blocker still covers the menu; without the blocker too, the
    // panel has no candidates and the menu below counts again.
    Obj("Panel/P1")->SetActive(false);
    Obj("Panel/P2")->SetActive(false);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(selected(), nullptr);
    Obj("Panel/Blocker")->SetActive(false);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(selected(), B("Menu/A1"));
}

TEST_F(NavigationTest, TheSelectionIsDroppedWhenItsButtonGoesOrThePointerIsUsed) {
    Tap(KeyCode::RightArrow);
    Tap(KeyCode::RightArrow);
    ASSERT_EQ(selected(), B("Menu/A2"));
    Obj("Menu/A2")->SetActive(false);
    Frames(1);
    EXPECT_EQ(selected(), nullptr);
    EXPECT_TRUE(FrameItems().empty());
    Obj("Menu/A2")->SetActive(true);
    Frames(1);
    EXPECT_EQ(selected(), nullptr) << "not brought back by itself";
    // Submit acts on a selection and does not make one, so the button that came back is not
    // pressed.
    Tap(KeyCode::Return);
    EXPECT_EQ(Count("Menu/A2"), 0);

    Tap(KeyCode::RightArrow);
    ASSERT_NE(selected(), nullptr);
    // The point is clear of the buttons, since A1 starts at x = 240. Any press of the pointer ends
    // the selection, whether it hits something or not.
    Click({100, 100});  // a mouse press, over nothing
    EXPECT_EQ(selected(), nullptr);

    Tap(KeyCode::RightArrow);
    ASSERT_NE(selected(), nullptr);
    Input::FeedTouch(0, {100, 100}, TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(selected(), nullptr);
    // Lifting the finger keeps the touch from still being held when the next tap is fed.
    Input::FeedTouch(0, {100, 100}, TouchPhase::Ended);
    Frames(1);

    Tap(KeyCode::RightArrow);
    ASSERT_NE(selected(), nullptr);
    // With nothing selected Right picks A1, so this destroys the selected button itself and the
    // selection must not keep pointing at it.
    engine.Destroy(Obj("Menu/A1"));
    Frames(1);
    EXPECT_EQ(selected(), nullptr);
}

TEST_F(NavigationTest, NothingIsSelectedOrPressedBeforeANavigationPress) {
    Frames(1);
    // A frame around a button would add four items, so an unchanged size shows that none was
    // drawn.
    const size_t items = ui().drawList().size();
    for (int i = 0; i < 3; ++i) {
        Tap(KeyCode::Return);
        PadTap(GamepadButton::A);
    }
    EXPECT_EQ(selected(), nullptr);
    for (const char* b : {"Menu/A1", "Menu/A2", "Menu/A3", "Menu/B1", "Menu/B2", "Menu/B3"}) EXPECT_EQ(Count(b), 0) << b;
    EXPECT_EQ(ui().drawList().size(), items) << "no frame drawn";
    EXPECT_TRUE(FrameItems().empty());
}

TEST_F(NavigationTest, TheSelectedButtonIsFramedRightAfterItsSubtree) {
    Tap(KeyCode::RightArrow);
    Tap(KeyCode::RightArrow);  // A2: 540..740 x 410..510
    const auto& list = ui().drawList();
    // The list's size stands for "not found": if the label is missing, the assertion below fails
    // before the loop can index past the end.
    size_t label = list.size();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].object == Obj("Menu/A2/Label")) label = i;
    ASSERT_LT(label + 4, list.size());
    const UINavigationConfig& cfg = ui().navigation().config;
    // The four sides lie outside the button, first the gap and then the thickness, so the outer
    // edge is their sum away from the button's rectangle on each side.
    const float out = cfg.frameGap + cfg.frameThickness;
    // The starting values are swapped extremes, so the first side replaces them all and the four
    // sides together give the outer bounds.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (size_t i = label + 1; i <= label + 4; ++i) {
        const UIDrawItem& side = list[i];
        EXPECT_TRUE(side.navigationFrame);
        EXPECT_EQ(side.order, int(i));
        EXPECT_EQ(side.object, Obj("Menu/A2"));
        EXPECT_EQ(side.kind, UIDrawItem::Kind::Image);
        EXPECT_EQ(side.sprite, nullptr);
        EXPECT_EQ(side.color, cfg.frameColor);
        EXPECT_FALSE(side.rect.Contains({640, 460})) << "a frame, not a fill";
        minX = std::min(minX, side.rect.min.x), minY = std::min(minY, side.rect.min.y);
        maxX = std::max(maxX, side.rect.max().x), maxY = std::max(maxY, side.rect.max().y);
    }
    EXPECT_FLOAT_EQ(minX, 540 - out);
    EXPECT_FLOAT_EQ(maxX, 740 + out);
    EXPECT_FLOAT_EQ(minY, 410 - out);
    EXPECT_FLOAT_EQ(maxY, 510 + out);
    EXPECT_EQ(list[label + 5].object, Obj("Menu/A3")) << "the next button draws over the frame";
    EXPECT_EQ(FrameItems().size(), 4u);

    Get<CanvasGroup>("Menu/A2")->alpha = 0.5f;
    Frames(1);
    // The frame takes over the alpha of the button's group, so it fades along with the button and
    // disappears at zero.
    for (const UIDrawItem& side : FrameItems()) EXPECT_FLOAT_EQ(side.color.a, 0.5f);
    Get<CanvasGroup>("Menu/A2")->alpha = 0;
    Frames(1);
    EXPECT_TRUE(FrameItems().empty()) << "hidden with its button";
}

TEST_F(NavigationTest, AHeldDirectionRepeats) {
    Input::FeedKey(KeyCode::RightArrow, true);
    // The press itself selects A1 in the first frame. The first repeat must come after frame 20
    // and by frame 30, the second by frame 42.
    Frames(20);  // one third of a second
    EXPECT_EQ(selected(), B("Menu/A1"));
    Frames(10);  // past the repeat delay
    EXPECT_EQ(selected(), B("Menu/A2"));
    Frames(12);  // one more repeat interval
    EXPECT_EQ(selected(), B("Menu/A3"));
    Input::FeedKey(KeyCode::RightArrow, false);
    // A new direction moves at once, without waiting for the repeat delay of the one just
    // released.
    Input::FeedKey(KeyCode::LeftArrow, true);
    Frames(1);
    EXPECT_EQ(selected(), B("Menu/A2"));
    Input::FeedKey(KeyCode::LeftArrow, false);
    // A second is longer than the repeat delay, so a key still taken as held would have moved on
    // to A1.
    Frames(60);
    EXPECT_EQ(selected(), B("Menu/A2")) << "released: no more moves";
}

TEST_F(NavigationTest, APadGoesThroughTheMenuAndPressesAButton) {
    PadTap(GamepadButton::DPadDown);
    EXPECT_EQ(selected(), B("Menu/A1"));
    PadTap(GamepadButton::DPadRight);
    PadTap(GamepadButton::DPadDown);
    EXPECT_EQ(selected(), B("Menu/B2"));
    Input::FeedGamepadButton(GamepadButton::A, true);
    engine.Frame(kDt);
    // The press counts in the frame the button goes down; the release and the frames after it must
    // not add a second one.
    EXPECT_EQ(Count("Menu/B2"), 1);
    Input::FeedGamepadButton(GamepadButton::A, false);
    Frames(3);
    EXPECT_EQ(Count("Menu/B2"), 1);
    PadTap(GamepadButton::DPadUp);
    PadTap(GamepadButton::A);
    EXPECT_EQ(Count("Menu/A2"), 1);
}

// A dropdown is no candidate, and its open list takes every press: nothing can be selected then.
TEST_F(UITest, AnOpenDropdownListLeavesNothingSelectableAndCancelClosesIt) {
    Load(R"(
objects:
  - name: Demo
    components: [{type: Canvas}]
    children:
      - name: Ads
        components:
          - {type: RectTransform, sizeDelta: [300, 40]}
          - {type: Image}
          - {type: Dropdown, options: [None, Rewarded]}
      - name: Behind
        components:
          - {type: RectTransform, anchoredPosition: [0, -200], sizeDelta: [300, 40]}
          - {type: Image}
          - {type: Button}
)");
    auto* dd = Get<Dropdown>("Demo/Ads");
    UINavigation& nav = ui().navigation();
    // Move is called directly here and tells whether the selection changed. With nothing selected
    // Up takes the only candidate, although that lies in the lower half of the screen.
    EXPECT_TRUE(nav.Move(ui(), NavDirection::Up));
    EXPECT_EQ(nav.selected(), Get<Button>("Demo/Behind"));
    EXPECT_FALSE(nav.Move(ui(), NavDirection::Up)) << "the dropdown above is not a candidate";
    dd->Show();
    Frames(1);
    EXPECT_EQ(nav.selected(), nullptr);
    EXPECT_FALSE(nav.Move(ui(), NavDirection::Down));
    // Cancel closes the list without choosing, so the value stays at the first option.
    Input::FeedKey(KeyCode::Escape, true);
    Frames(1);
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(dd->value, 0);
}

}  // namespace
}  // namespace uitest
