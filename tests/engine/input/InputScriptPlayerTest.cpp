/*
 * Plays parsed input scripts through the engine's frames and checks what game code would read from
 * Input. Each test hands a script to PlayInputScript, steps the engine by a fixed 1/60 s, and
 * compares the state after each frame with the frame in which the event is due. Script times thus
 * turn into frame numbers by multiplying by 60.
 */
#include "engine/input/InputScriptPlayer.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputModule.h"

namespace engine {
namespace {

constexpr float kScriptDt = 1.0f / 60;

// A script with a mistake fails the test with the parser's own message.
InputScript Script(const char* text) {
    auto r = InputScript::Parse(text);
    EXPECT_TRUE(r.ok()) << r.error->message();
    return *r.script;
}

TEST(InputScriptPlayer, AnEventAppliesFromTheFirstFrameStartingAtOrAfterItsTime) {
    Engine engine;
    PlayInputScript(engine, Script("0 key F tap\n0.5 axis Vertical 1\n1.2 tap Jump\n"));
    engine.Frame(kScriptDt);  // frame 1 starts at 0
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
    // Frame k starts at (k - 1) / 60 s: 0.5 s is the start of frame 31, 1.2 s of frame 73.
    for (int frame = 2; frame <= 80; ++frame) {
        engine.Frame(kScriptDt);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), frame >= 31 ? 1.0f : 0.0f) << "frame " << frame;
        // A tap is a press of one frame: down and held in frame 73, up in frame 74.
        EXPECT_EQ(Input::GetButtonDown("Jump"), frame == 73) << "frame " << frame;
        EXPECT_EQ(Input::GetButton("Jump"), frame == 73) << "frame " << frame;
        EXPECT_EQ(Input::GetButtonUp("Jump"), frame == 74) << "frame " << frame;
    }
    // Frame 80 starts at about 1.32 s, past the last event at 1.2 s.
    EXPECT_TRUE(engine.GetService<InputScriptPlayer>()->finished());
}

TEST(InputScriptPlayer, CountsUnscaledTimeFromTheFrameAfterItStarts) {
    Engine engine;
    InstallInput(engine);
    // Ten frames pass first, so a script counting from the engine's start would have its events
    // early.
    for (int i = 0; i < 10; ++i) engine.Frame(kScriptDt);
    // With scaled time frozen, the events can only come due by unscaled time.
    Time::setTimeScale(0);
    PlayInputScript(engine, Script("0.1 button Run down\n0.2 button Run up\n"));
    for (int frame = 1; frame <= 15; ++frame) {
        engine.Frame(kScriptDt);
        // 0.1 s is six frames after frame 1 and 0.2 s is twelve, so the button is held in frames 7
        // to 12.
        EXPECT_EQ(Input::GetButton("Run"), frame >= 7 && frame < 13) << "frame " << frame;
    }
}

TEST(InputScriptPlayer, PointerLookTouchAndScrollLinesDriveTheirInputs) {
    Engine engine;
    PlayInputScript(engine, Script("0 pointer 640 360 down\n0 look 0.5 -0.2\n0 touch 1 10 10 began\n0 scroll 0 2\n"
                                   "0.02 pointer 650 360 up\n0.02 touch 1 12 10 moved\n"));
    engine.Frame(kScriptDt);
    EXPECT_EQ(Input::mousePosition(), Vec2(640, 360));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetButtonDown("ComboAttack")) << "the left button is bound to it";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.2f);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 2));
    // This frame starts at 0.0167 s, before the events at 0.02 s, so the pointer is still down.
    engine.Frame(kScriptDt);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f) << "look holds until changed";
    EXPECT_TRUE(Input::GetMouseButton(0));
    engine.Frame(kScriptDt);  // starts at 0.0333 s
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(650, 360));
    // The touch went from x 10 to 12 in this frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(2, 0));
    // Unlike look, a scroll line counts for a single frame.
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
}

TEST(InputScriptPlayer, ScriptAndDevicesMerge) {
    Engine engine;
    PlayInputScript(engine, Script("0 button Run down\n"));
    // The key comes from the device side and Run from the script; neither may wipe out the other
    // in the same frame.
    Input::FeedKey(KeyCode::W, true);
    engine.Frame(kScriptDt);
    EXPECT_TRUE(Input::GetButton("Run"));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
}

}  // namespace
}  // namespace engine
