#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "util/Diagnostics.h"

using namespace websaver;

namespace {

// The switch is read once per process, so each case runs in a process of its own. An empty value is no
// switch on every system (Windows removes the variable then).
void SwallowAnError(const char* debugSwitch) {
    static std::string assignment;
    assignment = std::string("WEBSAVER_DEBUG=") + debugSwitch;
    ::putenv(assignment.data());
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
    // A page's address as a hostile list may give it.
    Diagnose("the page http://a/\x1b\x07\n did not load");
    std::exit(0);
}

} // namespace

TEST(Diagnostics, TheSwitchMakesEachSwallowedErrorSayWhatHappened) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SwallowAnError("1"), testing::ExitedWithCode(0),
                "websaver: saving the settings: the settings file is read-only \\(ignored\\)\n"
                "websaver: the music: an error of unknown type \\(ignored\\)\n"
                "websaver: the page http://a/\\\\x1b\\\\x07\\\\x0a did not load\n");
}

TEST(Diagnostics, WithoutTheSwitchSwallowedErrorsStayQuiet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SwallowAnError(""), testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(SwallowAnError("0"), testing::ExitedWithCode(0), "^$");
}
