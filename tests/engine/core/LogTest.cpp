#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Names from files reach the log raw; none may start a line of its own or drive the terminal.
TEST(Log, ControlCharactersAreEscapedSoNoTextForgesALine) {
    struct Case {
        std::string text, logged;
    };
    const Case cases[] = {
        {"plain text, tabs\tand \"quotes\" \\ kept", "plain text, tabs\\tand \"quotes\" \\ kept"},
        {"Hero\n[error] forged", "Hero\\n[error] forged"},
        {"a\r\nb", "a\\r\\nb"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"del\x7f", "del\\x7f"},
        {"next line \xc2\x85 here", "next line \\u0085 here"},  // C1 control, UTF-8 encoded
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},  // other UTF-8 stays as it is
    };
    for (const Case& c : cases) {
        LogCapture log;
        Log::Warning(c.text);
        EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{c.logged});
    }
}

}  // namespace
}  // namespace engine
