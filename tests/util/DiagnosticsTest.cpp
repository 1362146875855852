#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

#include "util/Diagnostics.h"

using namespace websaver;

namespace {

// The switch is read once per process, so each case runs in a process of its own.
void SwallowAnError(const char* debugSwitch) {
    if (debugSwitch)
        ::setenv("WEBSAVER_DEBUG", debugSwitch, 1);
    else
        ::unsetenv("WEBSAVER_DEBUG");
    try {
        throw std::runtime_error("the settings file is read-only");
    } catch (...) {
        DiagnoseSwallowedError("saving the settings");
    }
    try {
        throw 42;
    } catch (...) {
        DiagnoseSwallowedError("the music");
    }
    std::exit(0);
}

} // namespace

TEST(Diagnostics, TheSwitchMakesEachSwallowedErrorSayWhatHappened) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SwallowAnError("1"), testing::ExitedWithCode(0),
                "websaver: saving the settings: the settings file is read-only \\(ignored\\)\n"
                "websaver: the music: an error of unknown type \\(ignored\\)\n");
}

TEST(Diagnostics, WithoutTheSwitchSwallowedErrorsStayQuiet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SwallowAnError(nullptr), testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(SwallowAnError("0"), testing::ExitedWithCode(0), "^$");
}
