/*
 * Tests the text format of input scripts: one timed event per line, parsed into a list of events
 * or rejected as a whole with a message giving label, line and reason. Names in a script are
 * checked against a table of bindings, the default one unless another is passed. Parse works on
 * text and ParseFile on a path, which it uses as the label in errors. The last test writes events
 * out as text again and parses that, so reader and writer must be changed together.
 */
#include "engine/input/InputScript.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The text mixes comment lines, trailing comments, a blank line, uneven spacing, one CRLF line
// ending and a last line without a newline.
TEST(InputScript, ParsesEveryKindOfLineWithCommentsAndBlankLines) {
    auto r = InputScript::Parse(
        "# a bot\n"
        "0.5   axis    Vertical 1        # raw axis value from now on\n"
        "\n"
        "1.0   button  Run down\n"
        "1.2   tap     Jump\n"
        "1.5   axis    Mouse X -0.25\n"
        "4.0   key     F tap\r\n"
        "4.1   key     space down\n"
        "6.0   pointer 640 360 tap\n"
        "7.0   look    0.5 -0.2\n"
        "8     touch   2 10.5 20 began\n"
        "9     scroll  0 -1",
        "bot.txt");
    ASSERT_TRUE(r.ok()) << r.error->message();
    const auto& e = r.script->events();
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[0].kind, InputEventKind::Axis);
    EXPECT_EQ(e[0].name, "Vertical");
    EXPECT_EQ(e[0].value.x, 1);
    EXPECT_EQ(e[0].line, 2);
    EXPECT_EQ(e[1].kind, InputEventKind::Button);
    EXPECT_EQ(e[1].action, PressAction::Down);
    EXPECT_EQ(e[2].kind, InputEventKind::Tap);
    EXPECT_EQ(e[2].name, "Jump");
    EXPECT_EQ(e[3].name, "Mouse X") << "axis names may hold spaces";
    EXPECT_EQ(e[3].value.x, -0.25f);
    // This line ends in CRLF, and the carriage return must not become part of the word "tap".
    EXPECT_EQ(e[4].key, KeyCode::F);
    EXPECT_EQ(e[4].action, PressAction::Tap);
    // The script spells this key "space" in lower case.
    EXPECT_EQ(e[5].key, KeyCode::Space);
    EXPECT_EQ(e[6].kind, InputEventKind::Pointer);
    EXPECT_EQ(e[6].value, Vec2(640, 360));
    EXPECT_EQ(e[7].kind, InputEventKind::Look);
    EXPECT_EQ(e[7].value, Vec2(0.5f, -0.2f));
    EXPECT_EQ(e[8].fingerId, 2);
    EXPECT_EQ(e[8].phase, TouchPhase::Began);
    EXPECT_EQ(e[9].kind, InputEventKind::Scroll);
    EXPECT_EQ(e[9].time, 9);
    // Twelve lines give ten events, as the comment and the blank line produce none.
    EXPECT_EQ(e[9].line, 12);
}

TEST(InputScript, ABadLineIsRejectedWithItsFileLineAndReason) {
    // Messages are compared whole, including the lists of known names. Adding, renaming or
    // reordering a default button or axis, or an event kind, therefore means changing these texts
    // too.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"0 axis Vertical 1\nsoon tap Jump", "bot.txt:2: expected a time in seconds, got 'soon'"},
        {"-1 tap Jump", "bot.txt:1: time -1 is negative"},
        {"nan tap Jump", "bot.txt:1: expected a time in seconds, got 'nan'"},
        {"2 tap Jump\n1 tap Jump", "bot.txt:2: time 1 is before the previous event's time 2 (lines must be in time order)"},
        {"1", "bot.txt:1: expected an event after the time (axis, button, tap, key, pointer, look, touch, scroll)"},
        {"1 jump", "bot.txt:1: unknown event 'jump' (expected axis, button, tap, key, pointer, look, touch or scroll)"},
        {"1 axis Vertikal 1", "bot.txt:1: unknown axis 'Vertikal' (known axes: Horizontal, Vertical, Mouse X, Mouse Y)"},
        {"1 axis Vertical 1.5", "bot.txt:1: axis value 1.5 is outside -1..1"},
        {"1 axis Vertical up", "bot.txt:1: axis value 'up' is not a number"},
        {"1 axis Vertical", "bot.txt:1: axis: expected 'axis NAME VALUE'"},
        {"1 button Run pressed", "bot.txt:1: button: expected down or up, got 'pressed'"},
        {"1 button Fire1 down", "bot.txt:1: unknown button 'Fire1' (known buttons: Jump, Run, ComboAttack, Pee, Fly, Rise, Sink, Fire, Reload, Ability, Use, Submit, Cancel, Pause, UIUp, UIDown, UILeft, UIRight)"},
        {"1 tap", "bot.txt:1: tap: expected 'tap NAME'"},
        {"1 key Shift down", "bot.txt:1: unknown key code 'Shift'"},
        {"1 key F hold", "bot.txt:1: key: expected down, up or tap, got 'hold'"},
        {"1 key F", "bot.txt:1: key: expected 'key KEY down|up|tap'"},
        {"1 pointer 640 tap", "bot.txt:1: pointer: expected 'pointer X Y down|up|tap|move'"},
        {"1 pointer x 360 tap", "bot.txt:1: pointer: X and Y must be numbers, got 'x 360'"},
        {"1 pointer 1 2 click", "bot.txt:1: pointer: expected down, up, tap or move, got 'click'"},
        {"1 look 0.5", "bot.txt:1: look: expected 'look X Y'"},
        {"1 touch 1.5 0 0 began", "bot.txt:1: touch: finger id '1.5' is not an integer"},
        {"1 touch 1 0 0 lifted", "bot.txt:1: touch: expected began, moved, stationary, ended or canceled, got 'lifted'"},
        {"1 scroll 0 inf", "bot.txt:1: scroll: X and Y must be numbers, got '0 inf'"},
        // Finite but absurd: refused before they reach the hero (3e38 overflows the camera to NaN).
        {"1 look 3e38 0", "bot.txt:1: look: X and Y must be within -10000..10000, got '3e38 0'"},
        {"1 look 0 -10001", "bot.txt:1: look: X and Y must be within -10000..10000, got '0 -10001'"},
        {"1 pointer 1e9 0 tap", "bot.txt:1: pointer: X and Y must be within -100000..100000, got '1e9 0'"},
        {"1 touch 1 0 -2e5 began", "bot.txt:1: touch: X and Y must be within -100000..100000, got '0 -2e5'"},
        {"1 scroll 0 1e5", "bot.txt:1: scroll: X and Y must be within -10000..10000, got '0 1e5'"},
        {"1 axis Mouse X 1e30", "bot.txt:1: axis value 1e30 is outside -10000..10000"},
        {"2e6 tap Jump", "bot.txt:1: time 2e6 is beyond 1000000 seconds"},
    };
    for (auto& c : cases) {
        // The second argument is the label that opens each message.
        auto r = InputScript::Parse(c.text, "bot.txt");
        // Asserted, because the next line reads the error, which is there only when parsing
        // failed.
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error->message(), c.message) << c.text;
    }
}

TEST(InputScript, NamesAreCheckedAgainstTheBindingsInUse) {
    InputBindings b;
    // With no axes left even a well-formed look line cannot be played: it drives the look axes,
    // and 'Mouse X' is reported as the first one missing.
    b.axes.clear();
    auto r = InputScript::Parse("0 look 1 1", "x", b);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->message(), "x:1: look needs the axis 'Mouse X', which is not bound");
}

TEST(InputScript, AMissingFileIsAnErrorNamingIt) {
    // A file that cannot be opened has no line to blame, so the message holds the path and the
    // reason alone.
    auto r = InputScript::ParseFile("/nonexistent/dir/bot.txt");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->message(), "/nonexistent/dir/bot.txt: cannot open the input script");
}

// Each path here would make a plain read hang, never end, fail or take in too much, so ParseFile
// has to turn it down with an error.
TEST(InputScript, OnlyRegularFilesUnderTheSizeLimitAreRead) {
    const std::string dir = ::testing::TempDir() + "/input_script_kinds";
    // Leftovers of an earlier run have to go first, as mkfifo fails when the path already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/fifo", big = dir + "/big.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        // The inner block closes the stream, so the whole file is on disk before ParseFile looks
        // at its size.
        std::ofstream f(big);
        const std::string line = "0 tap Jump\n";
        // The loop stops once n is past the limit, so the file ends up just over it: lines of 11
        // bytes against 67108864 bytes (64 MiB) come to 67108866. The lines are valid, which
        // leaves the size as the one reason to refuse the file.
        for (size_t n = 0; n <= kMaxInputScriptBytes; n += line.size()) f << line;
    }
    struct Case {
        std::string path, message;
    };
    // Reading /dev/zero would never reach an end, and opening a FIFO for reading waits until
    // someone opens it for writing.
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: the input script is not a regular file"},
        {fifo, fifo + ": the input script is not a regular file"},  // would block forever
        {dir, dir + ": the input script is not a regular file"},
        {big, big + ": the input script is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        auto r = InputScript::ParseFile(c.path);
        ASSERT_FALSE(r.ok()) << c.path;
        EXPECT_EQ(r.error->message(), c.message);
    }
    std::filesystem::remove_all(dir);
}

TEST(InputScript, FileLabelsErrorsWithItsPath) {
    std::string path = ::testing::TempDir() + "/bad_input_script.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is parsed.
    std::ofstream(path) << "0 tap Jump\n0.5 key Q sideways\n";
    auto r = InputScript::ParseFile(path);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->message(), path + ":2: key: expected down, up or tap, got 'sideways'");
}

// A script survives being written and read again. Values come back as the same floats, while times
// are written with six decimals and may move by up to a millionth.
TEST(InputScript, FormattedEventsParseBackToTheSameEvents) {
    std::string text =
        "0.016667 key Mouse0 down\n0.1 axis Horizontal 0.333333343\n0.1 look 12.5 -0.1\n"
        "0.2 pointer 1.5 719 move\n0.3 touch 4 100 200 canceled\n0.4 button Pee up\n0.5 tap ComboAttack\n"
        "0.6 scroll 0 1\n";
    auto first = InputScript::Parse(text);
    ASSERT_TRUE(first.ok()) << first.error->message();
    auto second = InputScript::Parse(first.script->ToText());
    ASSERT_TRUE(second.ok()) << second.error->message();
    ASSERT_EQ(first.script->events().size(), second.script->events().size());
    for (size_t i = 0; i < first.script->events().size(); ++i) {
        const auto &a = first.script->events()[i], &b = second.script->events()[i];
        // Comparing the formatted lines checks kind, name, key, action and phase in one go,
        // whichever of them the event uses.
        EXPECT_EQ(FormatInputEvent(a), FormatInputEvent(b));
        EXPECT_EQ(a.value, b.value) << "values are written exactly";
        EXPECT_NEAR(a.time, b.time, 1e-6);
    }
    // 0.333333343 is written with just the digits needed to read back the same float.
    EXPECT_EQ(FormatInputEvent(first.script->events()[1]), "0.100000 axis Horizontal 0.33333334");
}

}  // namespace
}  // namespace engine
