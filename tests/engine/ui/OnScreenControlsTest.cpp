/*
 * Feeds touches and mouse events to an on-screen stick, button and look area, and checks the axes
 * and button states that Input then reports. The controls write virtual input while a frame
 * handles the pointers, and Input applies it at its next sample, so a result shows one frame after
 * the touch. Touch runs the first of these frames itself, which is why tests run another before
 * reading a new value. The tests share one scene, loaded by the fixture's constructor.
 */
#include "UITestFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/OnScreenLookArea.h"
#include "engine/ui/RectTransform.h"

namespace uitest {
namespace {

// A stick of radius 100 centred at (200, 200), a jump button at (1100, 200) and a look area over
// the right half of the screen below both, all under the controls group.
const char* kControls = R"(
objects:
  - name: HUD
    components: [{type: Canvas}]
    children:
      - name: Controls
        components:
          - {type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
          - {type: CanvasGroup}
        children:
          - name: Look
            components:
              - {type: RectTransform, anchorMin: [0.5, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
              - {type: Image, color: [1, 1, 1, 0]}
              - {type: OnScreenLookArea, sensitivity: 0.1}
          - name: Stick
            components:
              - {type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [200, 200], sizeDelta: [200, 200]}
              - {type: Image}
              - {type: OnScreenJoystick, handle: HUD/Controls/Stick/Knob:RectTransform}
            children:
              - name: Knob
                components: [{type: RectTransform, sizeDelta: [60, 60]}, {type: Image}]
          - name: Jump
            components:
              - {type: RectTransform, anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [1100, 200], sizeDelta: [120, 120]}
              - {type: Image}
              - {type: OnScreenButton, buttonName: Jump}
)";

class ControlsTest : public UITest {
protected:
    ControlsTest() { Load(kControls); }
    // Simultaneous touches need different finger numbers, since the number ties later phases to
    // the control pressed at Began.
    void Touch(int finger, Vec2 at, TouchPhase phase) {
        Input::FeedTouch(finger, at, phase);
        Frames(1);
    }
};

TEST_F(ControlsTest, TheStickWritesTheMoveAxesTheFrameAfterItIsPushed) {
    Touch(0, {250, 200}, TouchPhase::Began);  // half way to the right rim
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f) << "virtual axes apply at the next input sample";
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
    Touch(0, {300, 200}, TouchPhase::Moved);  // on the rim
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_EQ(Get<RectTransform>("HUD/Controls/Stick/Knob")->anchoredPosition, Vec2(100, 0));

    // The offset (300, 300) keeps its direction but is cut to length 1, so each axis reads the
    // square root of 0.5, about 0.707, rather than 1.
    Touch(0, {200 + 300, 200 + 300}, TouchPhase::Moved);  // far beyond the rim, up and right
    Frames(1);
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), std::sqrt(0.5f), 1e-5f);

    Touch(0, {200, 150}, TouchPhase::Moved);  // half way down
    Frames(1);
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), -0.5f, 1e-5f);

    Touch(0, {200, 150}, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_EQ(Get<RectTransform>("HUD/Controls/Stick/Knob")->anchoredPosition, Vec2(0, 0));
}

TEST_F(ControlsTest, HidingTheControlsWhileTheStickIsHeldCentresIt) {
    Touch(0, {250, 200}, TouchPhase::Began);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
    // No Ended phase is fed: the finger is still down, so the zero axis and held() being false
    // come from deactivating the controls.
    Obj("HUD/Controls")->SetActive(false);
    Frames(2);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_FALSE(Get<OnScreenJoystick>("HUD/Controls/Stick")->held());
}

TEST_F(ControlsTest, ControlsUnderAGroupThatIsNotInteractableIgnorePresses) {
    Get<CanvasGroup>("HUD/Controls")->interactable = false;
    // One unit inside the stick's right edge at x 300; a stick that took this press would report
    // 0.99.
    Touch(0, {299, 200}, TouchPhase::Began);
    Touch(1, {1100, 200}, TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(ControlsTest, TheButtonIsPressedInOneFrameAndHeldUntilReleased) {
    // Jump lies inside the look area too (x 640 to 1280), but as a later sibling it is on top and
    // takes the press.
    Touch(1, {1100, 200}, TouchPhase::Began);
    // Each entry is the state after one frame. Touch has already run a frame, so the press shows
    // in the first entry; after the release, the next entry still reads held and up follows one
    // frame later.
    std::vector<std::string> frames;
    auto state = [&] {
        return std::string(Input::GetButtonDown("Jump") ? "down " : "") + (Input::GetButton("Jump") ? "held" : "") +
               (Input::GetButtonUp("Jump") ? "up" : "");
    };
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        frames.push_back(state());
    }
    Touch(1, {1100, 200}, TouchPhase::Ended);
    for (int i = 0; i < 2; ++i) {
        frames.push_back(state());
        Frames(1);
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"down held", "held", "held", "held", "up"}));
}

TEST_F(ControlsTest, AMouseTapOnTheButtonGivesExactlyOneJump) {
    Input::FeedMouseMove({1100, 200}, {0, 0});
    Input::FeedMouseButton(0, true);
    Input::FeedMouseButton(0, false);  // pressed and released between two frames
    // Both edges reach Input before a frame samples them, so the tap must be neither lost nor
    // counted twice; six frames leave time for a repeated press to show.
    int downs = 0;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        downs += Input::GetButtonDown("Jump");
    }
    EXPECT_EQ(downs, 1);
    EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(ControlsTest, TheLookAreaWritesThisFramesMovementAndZeroWhenStill) {
    Touch(2, {900, 400}, TouchPhase::Began);
    // Movement is multiplied by the sensitivity of 0.1: 5 x 0.1 = 0.5 and -2 x 0.1 = -0.2. The
    // area's Image has alpha 0 but still receives touches.
    Touch(2, {905, 398}, TouchPhase::Moved);  // 5 right, 2 down in canvas units (scale 1)
    Frames(1);
    EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), 0.5f, 1e-5f);
    EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), -0.2f, 1e-5f);
    // The axis carries movement per frame, not position, so a finger held in place reads 0 while
    // held() stays true.
    Frames(1);  // held still
    EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    EXPECT_TRUE(Get<OnScreenLookArea>("HUD/Controls/Look")->held());
}

TEST_F(ControlsTest, TwoFingersWorkTheStickAndTheLookAreaTogether) {
    Touch(0, {299, 200}, TouchPhase::Began);
    Touch(1, {900, 400}, TouchPhase::Began);
    Touch(1, {904, 400}, TouchPhase::Moved);
    // Finger 0 sends no further events, yet the stick has to keep 99 / 100 = 0.99 while finger 1
    // gives 4 x 0.1 = 0.4.
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.99f);
    EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), 0.4f, 1e-5f);
    EXPECT_TRUE(Get<OnScreenJoystick>("HUD/Controls/Stick")->held());
}

}  // namespace
}  // namespace uitest
