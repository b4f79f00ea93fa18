/*
 * Checks that a recorded run can be replayed to give the same input, frame for frame. RunFrames
 * steps a fresh engine, feeding input before each frame and collecting a text dump of the readable
 * state after it. A first run writes the recording while device feeds or a script drive it. Replay
 * then parses that file and drives a second engine from it alone, and ExpectSameRun compares the
 * two lists of dumps. Two shorter tests pin the written text and the error for a file that cannot
 * be created.
 */
#include "engine/input/InputRecorder.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputModule.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60;
// 90 frames last 1.5 s. That is past the last device feed in frame 60 and the last script line at
// 1.2 s, which applies in frame 73, so the settling afterwards is compared too.
constexpr int kFrames = 90;

// Nine significant digits give distinct floats distinct text, so comparing dumps compares the
// values exactly. Zero and negative zero also print differently.
std::string F(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// Everything game code can read from Input this frame.
std::string Dump() {
    std::ostringstream o;
    for (const char* a : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        o << a << '=' << F(Input::GetAxisRaw(a)) << '/' << F(Input::GetAxis(a)) << ' ';
    for (const char* b : {"Jump", "Run", "ComboAttack", "Pee"})
        o << b << '=' << Input::GetButton(b) << Input::GetButtonDown(b) << Input::GetButtonUp(b) << ' ';
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (Input::GetKey(KeyCode(k)) || Input::GetKeyDown(KeyCode(k)) || Input::GetKeyUp(KeyCode(k)))
            o << KeyCodeName(KeyCode(k)) << '=' << Input::GetKey(KeyCode(k)) << Input::GetKeyDown(KeyCode(k))
              << Input::GetKeyUp(KeyCode(k)) << ' ';
    o << "any=" << Input::anyKey() << Input::anyKeyDown();
    o << " mouse=" << F(Input::mousePosition().x) << ',' << F(Input::mousePosition().y);
    o << " scroll=" << F(Input::mouseScrollDelta().x) << ',' << F(Input::mouseScrollDelta().y);
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        o << " touch" << t.fingerId << '=' << F(t.position.x) << ',' << F(t.position.y) << ',' << F(t.deltaPosition.x)
          << ',' << F(t.deltaPosition.y) << ',' << int(t.phase);
    }
    return o.str();
}

// A player on keyboard, mouse, pad, touch screen and on-screen controls, frame by frame.
void Devices(int frame) {
    // What is fed for a frame is read in that frame's dump, because RunFrames feeds first and
    // steps afterwards. Some cases put a press and its release in one frame, which a recording of
    // held state alone would lose.
    switch (frame) {
        case 3: Input::FeedKey(KeyCode::W, true); break;
        case 6:
            Input::FeedKey(KeyCode::Space, true);
            Input::FeedKey(KeyCode::Space, false);
            break;
        case 8: Input::FeedGamepadAxis(GamepadAxis::LeftX, 0.7f); break;
        case 9: Input::FeedGamepadAxis(GamepadAxis::LeftX, -0.33f); break;
        case 10: Input::FeedMouseMove({100, 200}, {5, 3}); break;
        case 11:
            Input::FeedMouseMove({98, 200}, {-2, 0});
            Input::FeedMouseMove({95, 201}, {-3, 1});
            break;
        case 12: Input::FeedTouch(1, {300, 300}, TouchPhase::Began); break;
        case 13:
            Input::FeedTouch(1, {310, 295}, TouchPhase::Moved);
            Input::FeedTouch(4, {20, 20}, TouchPhase::Began);
            Input::FeedTouch(4, {20, 20}, TouchPhase::Ended);
            break;
        case 16: Input::FeedTouch(1, {310, 295}, TouchPhase::Ended); break;
        case 18:
            Input::SetVirtualButton("Jump", true);
            Input::SetVirtualButton("Jump", false);
            // W is held from frame 3 until frame 27, so this weaker value has to wait behind the
            // key until then.
            Input::SetVirtualAxis("Vertical", -0.4f);
            break;
        case 20: Input::FeedGamepadAxis(GamepadAxis::TriggerLeft, 0.8f); break;
        case 24: Input::FeedGamepadAxis(GamepadAxis::TriggerLeft, 0); break;
        case 25: Input::FeedGamepadButton(GamepadButton::Y, true); break;
        case 27: Input::FeedKey(KeyCode::W, false); break;
        case 28: Input::FeedMouseButton(0, true); break;
        case 29:
            // The button is already held from frame 28, so this is a release and a new press
            // within one frame.
            Input::FeedMouseButton(0, false);
            Input::FeedMouseButton(0, true);
            break;
        case 30: Input::FeedScroll({0, 1}); break;
        case 32: Input::FeedGamepadAxis(GamepadAxis::RightX, -1); break;
        case 34: Input::FeedReleaseAll(); break;
        case 40:
            // D and A cancel each other, which leaves the virtual 0.25 to decide the axis until A
            // is released in frame 44.
            Input::FeedKey(KeyCode::D, true);
            Input::FeedKey(KeyCode::A, true);
            Input::SetVirtualAxis("Horizontal", 0.25f);
            break;
        case 44: Input::FeedKey(KeyCode::A, false); break;
        case 60: Input::FeedKey(KeyCode::D, false); break;
        default: break;
    }
}

// Returns one dump per frame, with index 0 holding frame 1. The engine is local, so by the time a
// caller opens a recording, the engine that wrote it is gone.
std::vector<std::string> RunFrames(const std::function<void(Engine&)>& setup, const std::function<void(int)>& feed) {
    Engine engine;
    InstallInput(engine);
    setup(engine);
    std::vector<std::string> dumps;
    for (int frame = 1; frame <= kFrames; ++frame) {
        feed(frame);
        engine.Frame(kDt);
        dumps.push_back(Dump());
    }
    return dumps;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ExpectSameRun(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "first difference in frame " << i + 1;
}

// A failed parse returns an empty list, so the size check in ExpectSameRun fails as well and the
// missing script is not read.
std::vector<std::string> Replay(const std::string& file) {
    auto parsed = InputScript::ParseFile(file);
    EXPECT_TRUE(parsed.ok()) << parsed.error->message();
    if (!parsed.ok()) return {};
    return RunFrames([&](Engine& e) { PlayInputScript(e, *parsed.script); }, [](int) {});
}

TEST(InputRecorder, ReplayingARecordedDeviceRunGivesTheSameInputInEveryFrame) {
    std::string file = ::testing::TempDir() + "/recorded_devices.txt";
    auto live = RunFrames(
        [&](Engine& e) {
            // ASSERT leaves only this lambda, so the frames still run after a failure.
            std::string error;
            ASSERT_TRUE(RecordInput(e, file, &error)) << error;
        },
        Devices);
    // Two idle runs would match as well, so more than 30 different dumps are required.
    EXPECT_GT(std::set<std::string>(live.begin(), live.end()).size(), 30u) << "the run exercises the input";
    ExpectSameRun(live, Replay(file));
}

TEST(InputRecorder, ReplayingARecordedScriptedRunGivesTheSameInputInEveryFrame) {
    std::string file = ::testing::TempDir() + "/recorded_script.txt";
    auto script = InputScript::Parse(
        "0.1 axis Vertical 1\n0.2 tap Jump\n0.3 key F tap\n0.3 key E down\n0.4 pointer 640 360 tap\n"
        "0.5 look 0.5 -0.2\n0.55 touch 3 5 5 began\n0.6 button Run down\n0.7 look 0 0\n0.8 key E up\n"
        "0.9 button Run up\n1.0 axis Vertical -0.5\n1.1 scroll 1 0\n1.2 touch 3 9 9 ended\n");
    ASSERT_TRUE(script.ok()) << script.error->message();
    auto live = RunFrames(
        [&](Engine& e) {
            PlayInputScript(e, *script.script);
            ASSERT_TRUE(RecordInput(e, file));
        },
        [](int) {});
    ExpectSameRun(live, Replay(file));
}

TEST(InputRecorder, WritesTheScriptFormatWithTheFrameStartTime) {
    std::string file = ::testing::TempDir() + "/recorded_format.txt";
    RunFrames([&](Engine& e) { ASSERT_TRUE(RecordInput(e, file)); },
        [](int frame) {
            if (frame == 3) Input::FeedKey(KeyCode::W, true);
            if (frame == 4) Input::FeedGamepadButton(GamepadButton::B, true);
            if (frame == 5) Input::FeedMouseMove({10, 20}, {10, 0});
        });
    // Frame k starts at (k - 1) / 60 s, so frame 5 is written as 0.066667. Pad button B is bound
    // to both Run and Cancel and gives two lines. Ten units of mouse motion read as look 1, and
    // since a look line holds until changed, the motionless frame 6 has to write a zero. W also
    // drives Vertical, but its key line already covers that.
    EXPECT_EQ(ReadFile(file),
              "# Recorded input: replay with --input recorded_format.txt and the same seed.\n"
              "0.033333 key W down\n"
              "0.050000 button Run down\n"
              "0.050000 button Cancel down\n"
              "0.066667 pointer 10 20 move\n"
              "0.066667 look 1 0\n"
              "0.083333 look 0 0\n");
}

TEST(InputRecorder, AFileThatCannotBeCreatedIsReported) {
    Engine engine;
    std::string error;
    EXPECT_FALSE(RecordInput(engine, "/nonexistent/dir/rec.txt", &error));
    EXPECT_EQ(error, "/nonexistent/dir/rec.txt: cannot create the input recording");
    engine.Frame(kDt);  // the run goes on without recording
}

}  // namespace
}  // namespace engine
