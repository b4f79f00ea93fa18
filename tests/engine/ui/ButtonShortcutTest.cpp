// A named input button presses a HUD button as a click would: once per press, only while shown and
// interactable.
#include "UITestFixture.h"

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace uitest {
namespace {

// The path under test: ButtonShortcut sees the input button Ability, presses the Button beside it,
// and that button's onClick calls Probe.Count. The CanvasGroup on the root is there so that a
// whole group can be made not interactable.
const char* kShortcutHud = R"(objects:
  - name: Hud
    components: [{type: Canvas}, {type: CanvasGroup}]
    children:
      - name: Dash
        components:
          - {type: RectTransform, sizeDelta: [96, 96]}
          - {type: Image}
          - {type: Probe}
          - {type: Button, onClick: [Hud/Dash:Probe.Count()]}
          - {type: ButtonShortcut, buttonName: Ability}
)";

class ButtonShortcutTest : public UITest {
protected:
    ButtonShortcutTest() { Load(kShortcutHud); }
    int clicks() { return Get<Probe>("Hud/Dash")->count; }
    // The frame after the release lets the input system see the key up, so the next Hold counts as
    // a new press.
    void Hold(KeyCode key, int frames) {
        Input::FeedKey(key, true);
        Frames(frames);
        Input::FeedKey(key, false);
        Frames(1);
    }
};

TEST_F(ButtonShortcutTest, EachPressOfTheKeyOrThePadButtonClicksOnceHoweverLongItIsHeld) {
    Hold(KeyCode::C, 30);
    EXPECT_EQ(clicks(), 1);
    // The same input button is also reached from the pad, so the count goes from 1 to 2.
    Input::FeedGamepadButton(GamepadButton::LeftStick, true);
    Frames(2);
    Input::FeedGamepadButton(GamepadButton::LeftStick, false);
    Frames(1);
    EXPECT_EQ(clicks(), 2);
    Hold(KeyCode::G, 1);  // another binding's key
    EXPECT_EQ(clicks(), 2);
}

TEST_F(ButtonShortcutTest, AButtonThatIsHiddenOrNotInteractableIsNotPressed) {
    struct Case {
        const char* name;
        std::function<void(bool)> set;
    } cases[] = {
        {"the button not interactable", [this](bool on) { Get<Button>("Hud/Dash")->interactable = on; }},
        {"its canvas group not interactable", [this](bool on) { Get<CanvasGroup>("Hud")->interactable = on; }},
        {"its object hidden", [this](bool on) { Obj("Hud/Dash")->SetActive(on); }},
    };
    // Every row undoes its own change and counts from a new starting value, so a row never depends
    // on the one before.
    for (const Case& c : cases) {
        const int before = clicks();
        c.set(false);
        Hold(KeyCode::C, 1);
        EXPECT_EQ(clicks(), before) << c.name;
        c.set(true);
        Hold(KeyCode::C, 1);
        EXPECT_EQ(clicks(), before + 1) << c.name << ", then allowed again";
    }
}

}  // namespace
}  // namespace uitest
