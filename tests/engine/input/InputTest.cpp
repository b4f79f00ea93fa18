/*
 * Tests the Input front end: what the static getters report after devices, touches and virtual
 * controls have been fed. Feeds do not show at once; they wait for the next engine frame, which
 * samples them into held, down and up states, axis values and touches. Most tests therefore
 * alternate feeds with Frame() and check the state after each step. Named buttons and axes are
 * worked out from the raw sources through a table of bindings, the default one except in the last
 * test. Smoothing counts in frames of 1/60 s.
 */
#include "engine/input/Input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputModule.h"

namespace engine {
namespace {

constexpr float kInputDt = 1.0f / 60;

class InputTest : public ::testing::Test {
protected:
    // The engine member is already built when the constructor body runs, so input can be installed
    // on it here.
    InputTest() { InstallInput(engine); }
    void Frame() { engine.Frame(kInputDt); }
    Engine engine;
};

// Holds the three answers about a key or button so that one comparison checks them together. A
// test that looked at "held" alone would miss a false edge.
struct Edges {
    bool held, down, up;
    bool operator==(const Edges&) const = default;
};
// Lets a failed comparison print the three flags by name.
std::ostream& operator<<(std::ostream& o, const Edges& e) {
    return o << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
}
Edges Key(KeyCode k) { return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)}; }
Edges Button(const std::string& n) { return {Input::GetButton(n), Input::GetButtonDown(n), Input::GetButtonUp(n)}; }

TEST_F(InputTest, AKeyIsDownInItsFirstFrameOnlyAndUpInTheFirstFrameAfterRelease) {
    Input::FeedKey(KeyCode::F, true);
    EXPECT_EQ(Key(KeyCode::F), (Edges{false, false, false})) << "feeds apply at the next sample";
    Frame();
    EXPECT_EQ(Key(KeyCode::F), (Edges{true, true, false}));
    // Nothing is fed here: the key stays held until a release comes, while its down edge is gone
    // after one frame.
    Frame();
    EXPECT_EQ(Key(KeyCode::F), (Edges{true, false, false}));
    Input::FeedKey(KeyCode::F, true);  // a key repeat changes nothing
    Frame();
    EXPECT_EQ(Key(KeyCode::F), (Edges{true, false, false}));
    Input::FeedKey(KeyCode::F, false);
    Frame();
    EXPECT_EQ(Key(KeyCode::F), (Edges{false, false, true}));
    Frame();
    EXPECT_EQ(Key(KeyCode::F), (Edges{false, false, false}));
}

// Both feeds arrive before one sample. The press is reported first and the release is put off to
// the next frame, so a quick press is not lost at low frame rates.
TEST_F(InputTest, APressReleasedBetweenTwoFramesIsHeldForOneFrameThenUp) {
    Input::FeedKey(KeyCode::R, true);
    Input::FeedKey(KeyCode::R, false);
    Frame();
    EXPECT_EQ(Key(KeyCode::R), (Edges{true, true, false}));
    Frame();
    EXPECT_EQ(Key(KeyCode::R), (Edges{false, false, true}));
    Frame();
    EXPECT_EQ(Key(KeyCode::R), (Edges{false, false, false}));
}

// The key was already held, so here both changes fit into one frame: up and down are true
// together, and the key ends held. Code that treats down and up as exclusive would miss one of
// them.
TEST_F(InputTest, ARepressWithinOneFrameOfAHeldKeyReportsBothEdges) {
    Input::FeedKey(KeyCode::E, true);
    Frame();
    Input::FeedKey(KeyCode::E, false);
    Input::FeedKey(KeyCode::E, true);
    Frame();
    EXPECT_EQ(Key(KeyCode::E), (Edges{true, true, true}));
}

// Mouse button 2 can be read by its number or as KeyCode::Mouse2, and counts for anyKey as well.
TEST_F(InputTest, MouseButtonsAreTheMouseKeyCodes) {
    Input::FeedMouseButton(2, true);
    Input::FeedMouseButton(7, true);  // side buttons are ignored
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse2));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::anyKey());
}

// The edges of a named button come from its merged state, not from the single sources: with Space
// and pad A overlapping, there is one down when the first is pressed and one up when the last is
// let go.
TEST_F(InputTest, ANamedButtonMergesItsSourcesAndIsPressedOnceWhileAnyIsHeld) {
    Input::FeedKey(KeyCode::Space, true);
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{true, true, false}));
    Input::FeedGamepadButton(GamepadButton::A, true);
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{true, false, false})) << "a second source does not press it again";
    Input::FeedKey(KeyCode::Space, false);
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{true, false, false}));
    Input::FeedGamepadButton(GamepadButton::A, false);
    Frame();
    EXPECT_EQ(Button("Jump"), (Edges{false, false, true}));
}

TEST_F(InputTest, EveryNamedButtonHasItsDefaultBindings) {
    struct Case {
        const char* button;
        KeyCode key;
        GamepadButton pad;
    } cases[] = {{"Jump", KeyCode::Space, GamepadButton::A},
                 {"Run", KeyCode::LeftShift, GamepadButton::B},
                 {"ComboAttack", KeyCode::Mouse0, GamepadButton::X},
                 {"Pee", KeyCode::P, GamepadButton::RightStick},
                 {"Fly", KeyCode::F, GamepadButton::Y},
                 {"Submit", KeyCode::Return, GamepadButton::A},
                 {"Cancel", KeyCode::Escape, GamepadButton::B},
                 {"Pause", KeyCode::Escape, GamepadButton::Start},
                 {"UIUp", KeyCode::UpArrow, GamepadButton::DPadUp},
                 {"UIDown", KeyCode::DownArrow, GamepadButton::DPadDown},
                 {"UILeft", KeyCode::LeftArrow, GamepadButton::DPadLeft},
                 {"UIRight", KeyCode::RightArrow, GamepadButton::DPadRight}};
    // The key is released and the pad button pressed before the same frame, so the named button
    // stays held throughout; that is why the pad is checked with GetButton, not with the down
    // edge. The last frame lets go of everything, which the next row needs, since rows share keys
    // and pad buttons, such as Escape for Cancel and Pause.
    for (auto& c : cases) {
        Input::FeedKey(c.key, true);
        Frame();
        EXPECT_TRUE(Input::GetButtonDown(c.button)) << c.button;
        Input::FeedKey(c.key, false);
        Input::FeedGamepadButton(c.pad, true);
        Frame();
        EXPECT_TRUE(Input::GetButton(c.button)) << c.button;
        Input::FeedGamepadButton(c.pad, false);
        Frame();
        EXPECT_FALSE(Input::GetButton(c.button)) << c.button;
    }
    // Pee has a second source besides P: the mouse button Mouse1.
    Input::FeedKey(KeyCode::Mouse1, true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Pee"));
}

// Menu buttons share A and B with gameplay on purpose; two gameplay actions on one pad button
// would fire together.
TEST_F(InputTest, NoTwoGameplayButtonsShareAPadButton) {
    const InputBindings bindings;
    std::map<GamepadButton, std::string> owner;
    for (const char* name : {"Jump", "Run", "ComboAttack", "Pee", "Fly", "Rise", "Sink", "Fire", "Reload"}) {
        const ButtonBinding* b = bindings.FindButton(name);
        ASSERT_NE(b, nullptr) << name;
        for (GamepadButton pad : b->gamepadButtons) {
            // emplace leaves an existing entry alone, so when the pad button is taken, fresh is
            // false and at points to the name that had it first.
            auto [at, fresh] = owner.emplace(pad, name);
            EXPECT_TRUE(fresh) << name << " and " << at->second << " share pad button " << int(pad);
        }
    }
}

// On-screen controls follow the device a player last used.
TEST_F(InputTest, TheLastDeviceIsTheOneOfTheLastPressTouchDeflectionOrMouseMotion) {
    EXPECT_EQ(Input::lastDevice(), InputDevice::None);
    // The rows run in order on the same input state, and their order matters: the last three
    // expect Touch because the second touch set it and they must not change it.
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing and call static
        // functions.
        void (*feed)();
        InputDevice expected;
    } cases[] = {
        {"a touch", [] { Input::FeedTouch(1, {10, 10}, TouchPhase::Began); }, InputDevice::Touch},
        {"a key", [] { Input::FeedKey(KeyCode::W, true); }, InputDevice::KeyboardMouse},
        {"a pad button", [] { Input::FeedGamepadButton(GamepadButton::X, true); }, InputDevice::Gamepad},
        {"mouse motion", [] { Input::FeedMouseMove({5, 5}, {1, 0}); }, InputDevice::KeyboardMouse},
        {"a pushed stick", [] { Input::FeedGamepadAxis(GamepadAxis::LeftX, -0.8f); }, InputDevice::Gamepad},
        {"a wheel step", [] { Input::FeedScroll({0, 1}); }, InputDevice::KeyboardMouse},
        {"a mouse button", [] { Input::FeedMouseButton(1, true); }, InputDevice::KeyboardMouse},
        {"a second touch", [] { Input::FeedTouch(2, {20, 20}, TouchPhase::Began); }, InputDevice::Touch},
        // None of these is a player picking up another device.
        {"a resting stick's drift", [] { Input::FeedGamepadAxis(GamepadAxis::RightY, 0.1f); }, InputDevice::Touch},
        {"releasing everything", [] { Input::FeedReleaseAll(); }, InputDevice::Touch},
        {"a pointer put in place", [] { Input::FeedMouseMove({50, 50}, {0, 0}); }, InputDevice::Touch},
    };
    for (const Case& c : cases) {
        c.feed();
        // One frame per row, so the device is judged on that row's feed alone.
        Frame();
        EXPECT_EQ(Input::lastDevice(), c.expected) << c.what;
    }
}

// The trigger is an axis, yet it acts as a source of a button: 0.4 is too little, and 0.6 counts
// as a press with its own down edge.
TEST_F(InputTest, TheLeftTriggerHoldsRunPastHalfway) {
    Input::FeedGamepadAxis(GamepadAxis::TriggerLeft, 0.4f);
    Frame();
    EXPECT_FALSE(Input::GetButton("Run"));
    Input::FeedGamepadAxis(GamepadAxis::TriggerLeft, 0.6f);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Run"));
}

TEST_F(InputTest, SmoothedAxisRisesAtSensitivityFallsAtGravityAndSnapsOnReversal) {
    Input::FeedKey(KeyCode::D, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    // The axis moves by 3 per second, which is 0.05 in a frame of 1/60 s.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3 * kInputDt, 1e-6);
    // Nine more frames make ten: 10 * 0.05 = 0.5.
    for (int i = 0; i < 9; ++i) Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5);
    // 22 frames would come to 1.1, so the value has to stop at the raw 1.
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1) << "never overshoots the raw value";

    Input::FeedKey(KeyCode::D, false);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    // After release it falls at the same rate, from 1 to 0.95, while the raw value is 0 at once.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1 - 3 * kInputDt, 1e-5);

    // The smoothed value still stands at 0.95. Pressing the other way drops it to 0 first and then
    // takes one step, giving -0.05 instead of 0.90.
    Input::FeedKey(KeyCode::A, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3 * kInputDt, 1e-6) << "reversal starts from 0";
}

// With a time scale of 0 the axis still climbs 0.05 a frame, reaching 0.5 after ten, so input
// keeps working while the game is paused.
TEST_F(InputTest, SmoothingCountsUnscaledTime) {
    Time::setTimeScale(0);
    Input::FeedKey(KeyCode::W, true);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-5);
}

// The keys of an axis are added up first, and their sum then competes with the stick by size. A
// stick at 0.6 reads about 0.51 once the dead zone of 0.19 is taken off: (0.6 - 0.19) / (1 -
// 0.19).
TEST_F(InputTest, OppositeKeysCancelAndTheStrongestSourceWins) {
    Input::FeedKey(KeyCode::A, true);
    Input::FeedKey(KeyCode::RightArrow, true);
    Input::FeedGamepadAxis(GamepadAxis::LeftX, 0.6f);
    Frame();
    EXPECT_GT(Input::GetAxisRaw("Horizontal"), 0.4f) << "both keys held read 0, so the stick decides";
    EXPECT_LT(Input::GetAxisRaw("Horizontal"), 0.6f) << "dead zone rescaled";
    Input::FeedKey(KeyCode::RightArrow, false);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1) << "a held key beats a weaker stick";
}

// Up to 0.19 the stick reads 0, and the rest is stretched to reach 1: (0.595 - 0.19) / 0.81 = 0.5.
// The sign is flipped, so pushing up, which the pad reports as negative, gives a positive
// Vertical.
TEST_F(InputTest, StickValuesGoThroughDeadZoneAndInversion) {
    struct Case {
        float stickY;  // as the pad reports it: down is positive
        float vertical;
    } cases[] = {{0.1f, 0}, {-0.19f, 0}, {-1, 1}, {1, -1}, {-0.595f, 0.5f}};
    for (auto& c : cases) {
        Input::FeedGamepadAxis(GamepadAxis::LeftY, c.stickY);
        Frame();
        EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.vertical, 1e-5) << c.stickY;
    }
}

TEST_F(InputTest, LookAxesFollowMouseMotionOfThisFrameWithoutSmoothing) {
    // Motion between two frames adds up while the position is the last one fed: 6 + 4 = 10 units
    // at 0.1 each make 1.0, and -2 makes -0.2.
    Input::FeedMouseMove({100, 50}, {6, -2});
    Input::FeedMouseMove({104, 50}, {4, 0});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.2f);
    EXPECT_EQ(Input::mousePosition(), Vec2(104, 50));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0) << "no motion this frame";
    EXPECT_EQ(Input::mousePosition(), Vec2(104, 50));

    // The stick's y is inverted for looking, the mouse's is not: -1 here reads as +1, whereas the
    // mouse's -2 above read as -0.2.
    Input::FeedGamepadAxis(GamepadAxis::RightY, -1);  // pushed up
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.0f);
}

TEST_F(InputTest, ScrollCountsForOneFrame) {
    // Two steps before one frame add up to 3, and the sum is cleared for the frame after.
    Input::FeedScroll({0, 1});
    Input::FeedScroll({0, 2});
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 3));
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
}

TEST_F(InputTest, VirtualControlsWriteTheNamedAxesAndButtonsFromTheNextFrame) {
    Frame();
    Input::SetVirtualAxis("Horizontal", -0.3f);
    Input::SetVirtualButton("Jump", true);
    Input::SetVirtualButton("Jump", false);  // a UI click: pressed and released at once
    // The write is waiting for the next sample, so the axis still reads 0.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.3f);
    // The press and release made together spread over two frames, as they do for a real key.
    EXPECT_EQ(Button("Jump"), (Edges{true, true, false}));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.3f) << "stays until set again";
    EXPECT_EQ(Button("Jump"), (Edges{false, false, true}));
    Input::SetVirtualAxis("Horizontal", 4);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1) << "clamped to -1..1";
    // A look axis carries motion, not a stick position, so a value above 1 has a meaning and is
    // kept.
    Input::SetVirtualAxis("Mouse X", 4);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4) << "look axes are not clamped";
}

TEST_F(InputTest, UnknownNamesLogOneWarningEachAndReadZero) {
    // The capture has to be in place before the first bad name is used, since each name is
    // reported once.
    LogCapture log;
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizonal"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Horizonal"), 0);
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
    EXPECT_FALSE(Input::GetButton("Fire1"));
    // The virtual button is refused at the call, without waiting for a frame.
    Input::SetVirtualButton("Jmp", true);
    // ElementsAre fixes number and order: five calls with three wrong names give three lines. The
    // lists of known names come from the default bindings and change with them.
    EXPECT_THAT(log.Lines(),
                ::testing::ElementsAre(
                    "[warning] Input: unknown axis 'Horizonal' (known axes: Horizontal, Vertical, Mouse X, Mouse Y)",
                    "[warning] Input: unknown button 'Fire1' (known buttons: Jump, Run, ComboAttack, Pee, Fly, Rise, Sink, Fire, Reload, Ability, Use, Submit, Cancel, Pause, UIUp, UIDown, UILeft, UIRight)",
                    "[warning] Input: unknown virtual button 'Jmp' (known buttons: Jump, Run, ComboAttack, Pee, Fly, Rise, Sink, Fire, Reload, Ability, Use, Submit, Cancel, Pause, UIUp, UIDown, UILeft, UIRight)"));
}

// A touch's index is not its identity: finger 7 holds index 0 until it has gone, then finger 3
// moves up from 1 to 0. Code that follows a finger over several frames has to go by fingerId.
TEST_F(InputTest, TouchesGoFromBeganThroughMovedAndStationaryToEndedThenVanish) {
    Input::FeedTouch(7, {10, 20}, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::FeedTouch(7, {15, 18}, TouchPhase::Moved);
    Input::FeedTouch(3, {500, 500}, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the way since the previous frame: (15 - 10, 18 - 20).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, -2));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    // No feed for either finger before this frame, so the touch turns Stationary and its delta
    // goes back to 0.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
    Input::FeedTouch(7, {15, 18}, TouchPhase::Ended);
    Frame();
    // An ended touch can still be read for this one frame, which gives game code the chance to
    // react to it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

// As with keys, the end waits a frame when it arrives together with the beginning, so the tap is
// seen as Began and then Ended.
TEST_F(InputTest, ATouchTapBetweenTwoFramesBeginsInOneAndEndsInTheNext) {
    Input::FeedTouch(0, {640, 360}, TouchPhase::Began);
    Input::FeedTouch(0, {640, 360}, TouchPhase::Ended);
    Input::FeedTouch(9, {1, 1}, TouchPhase::Moved);  // an unknown finger is ignored
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// One source of each kind is held first: key, pad button, stick, touch and virtual button. Letting
// go must look like a normal release, with up edges for the buttons, so that code waiting for a
// release is not left hanging.
TEST_F(InputTest, ReleaseAllLetsGoOfEverythingHeld) {
    Input::FeedKey(KeyCode::W, true);
    Input::FeedGamepadButton(GamepadButton::B, true);
    Input::FeedGamepadAxis(GamepadAxis::LeftX, 1);
    Input::FeedTouch(1, {5, 5}, TouchPhase::Began);
    Input::SetVirtualButton("Pee", true);
    Frame();
    Input::FeedReleaseAll();
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetButtonUp("Run"));
    EXPECT_TRUE(Input::GetButtonUp("Pee"));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    ASSERT_EQ(Input::touchCount(), 1);
    // The touch is reported as Canceled, not Ended, so it can be told apart from a finger that was
    // lifted.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, BadDeviceValuesAreDropped) {
    Input::FeedGamepadAxis(GamepadAxis::LeftX, std::numeric_limits<float>::quiet_NaN());
    // The infinite position drops the whole event: its finite motion of 1 would otherwise read as
    // 0.1 on Mouse X.
    Input::FeedMouseMove({std::numeric_limits<float>::infinity(), 0}, {1, 1});
    // A number that is no known key code must not count for anyKey either.
    Input::FeedKey(KeyCode(12345), true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0);
    EXPECT_FALSE(Input::anyKey());
}

// Without InstallInput the getters answer with false or 0 and feeds have no effect, so code that
// reads input can run in an engine that has none.
TEST(InputWithoutInstall, ReadsNothingAndDropsFeeds) {
    Engine engine;
    Input::FeedKey(KeyCode::Space, true);
    engine.Frame(kInputDt);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputBindingsConfig, ACustomTableReplacesTheDefaults) {
    Engine engine;
    InputConfig config;
    AxisBinding throttle;
    throttle.name = "Throttle";
    throttle.positiveKeys = {KeyCode::Alpha1};
    // A sensitivity of 0 turns smoothing off, so GetAxis gives the full 1 in the first frame,
    // where a rate of 3 would give 0.05.
    throttle.sensitivity = 0;
    config.bindings.axes.push_back(throttle);
    // Assigning replaces the whole list of buttons; this one is bound to a key and to no pad
    // button.
    config.bindings.buttons = {{"Fire", {KeyCode::Return}, {}}};
    InstallInput(engine, config);
    Input::FeedKey(KeyCode::Alpha1, true);
    Input::FeedKey(KeyCode::Return, true);
    engine.Frame(kInputDt);
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 1);
    EXPECT_TRUE(Input::GetButtonDown("Fire"));
}

}  // namespace
}  // namespace engine
