/*
 * Checks the rule for a missing GL context: the test fails when the CI variable holds a true value
 * and skips otherwise.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

#include "tests/common/SkipWithoutGl.h"

namespace {

// Stands outside the test because EXPECT_FATAL_FAILURE cannot run a statement that uses the test's
// local variables.
void NeedsGl() { QV_SKIP_WITHOUT_GL("no context here"); }

// Sets CI for the life of the object, then puts back what was there.
class CiVariable {
public:
    explicit CiVariable(const char* value) {
        // The text is copied at once, as the pointer from getenv may not survive the setenv below.
        if (const char* old = std::getenv("CI")) saved_ = old;
        value ? setenv("CI", value, 1) : unsetenv("CI");
    }
    ~CiVariable() { saved_ ? setenv("CI", saved_->c_str(), 1) : unsetenv("CI"); }

private:
    std::optional<std::string> saved_;
};

TEST(SkipWithoutGl, OnCiAMissingContextFailsInsteadOfSkipping) {
    struct Case {
        const char* ci;
        bool fails;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"false", false}, {"0", false},
                          {"true", true},   {"TRUE", true}, {"1", true}};
    for (const Case& c : cases) {
        CiVariable env(c.ci);
        EXPECT_EQ(testsupport::MissingGlFails(), c.fails) << "CI=" << (c.ci ? c.ci : "(unset)");
    }
    CiVariable env("true");
    EXPECT_FATAL_FAILURE(NeedsGl(), "no GL context on CI: no context here");
}

}  // namespace
