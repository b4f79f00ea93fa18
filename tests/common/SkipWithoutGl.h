#pragma once
// Tests that need an OpenGL context skip on a machine that cannot make one, with the reason. On CI
// (CI=true) the runner is meant to provide one, so a missing context fails the test instead of
// letting ctest pass with the rendering untested.
#include <cctype>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

inline bool MissingGlFails() {
    const char* ci = std::getenv("CI");
    if (!ci) return false;
    std::string v(ci);
    for (char& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
    return v == "true" || v == "1" || v == "yes";
}

}  // namespace testsupport

// Returns from the test (or SetUp): a skip, or on CI a fatal failure.
#define QV_SKIP_WITHOUT_GL(reason)                                                              \
    do {                                                                                        \
        if (::testsupport::MissingGlFails()) GTEST_FAIL() << "no GL context on CI: " << reason; \
        GTEST_SKIP() << reason;                                                                 \
    } while (0)
