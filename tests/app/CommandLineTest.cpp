/*
 * Checks how ParseCommandLine turns arguments into a start-up state, with one table of command
 * lines and the state expected for each. The foreground window comes from a callback, so the test
 * needs no real window and can count how often it is asked for.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using namespace websaver;

TEST(ParseCommandLine, ChoosesTheModeFromTheScreensaverCommandLine) {
    // No row passes this number as an argument, so finding it in the state proves that it came
    // from the callback.
    constexpr WindowHandle Foreground = 777;
    struct Case {
        std::vector<std::string> arguments;
        RunMode mode;
        WindowHandle previewParent;
        WindowHandle previousForeground;
    };
    // The second character of the first argument decides, in either case: "xs" and "//s" are shows
    // like "/s", and "/c:1234" is read as "/c". The modes p and a also need a second argument,
    // without which the configuration opens. A handle that cannot be read, or is too large like
    // 99999999999, becomes 0 but keeps the mode; "$10" is hexadecimal and gives 16.
    const Case cases[] = {
        { {}, RunMode::Configuration, 0, 0 },
        { { "/s" }, RunMode::Show, 0, Foreground },
        { { "/S" }, RunMode::Show, 0, Foreground },
        { { "-s" }, RunMode::Show, 0, Foreground },
        { { "xs" }, RunMode::Show, 0, Foreground },
        { { "/x" }, RunMode::Show, 0, Foreground },
        { { "/1" }, RunMode::Show, 0, Foreground },
        { { "//s" }, RunMode::Show, 0, Foreground },
        { { "/s", "1234" }, RunMode::Show, 0, Foreground },
        { { "/c" }, RunMode::ConfigurationOnRequest, 0, 0 },
        { { "/C" }, RunMode::ConfigurationOnRequest, 0, 0 },
        { { "/c:1234" }, RunMode::ConfigurationOnRequest, 0, 0 },
        { { "/c", "1234" }, RunMode::ConfigurationOnRequest, 0, 0 },
        { { "/p", "1234" }, RunMode::Preview, 1234, 0 },
        { { "/P", "1234", "extra" }, RunMode::Preview, 1234, 0 },
        { { "/p" }, RunMode::Configuration, 0, 0 },
        { { "/p:1234" }, RunMode::Configuration, 0, 0 },
        { { "/p", "abc" }, RunMode::Preview, 0, 0 },
        { { "/p", "$10" }, RunMode::Preview, 16, 0 },
        { { "/a", "1234" }, RunMode::PasswordChange, 1234, 0 },
        { { "/a" }, RunMode::Configuration, 0, 0 },
        { { "/a", "0" }, RunMode::PasswordChange, 0, 0 },
        { { "/a", "abc" }, RunMode::PasswordChange, 0, 0 },
        { { "/a", "99999999999" }, RunMode::PasswordChange, 0, 0 },
        // Too short to hold a mode letter.
        { { "/" }, RunMode::Configuration, 0, 0 },
        { { "" }, RunMode::Configuration, 0, 0 },
    };
    for (const Case& c : cases) {
        int foregroundAsked = 0;
        StartupState state = ParseCommandLine(c.arguments, [&] {
            ++foregroundAsked;
            return Foreground;
        });
        // Brackets keep the arguments apart in a failure message: an empty argument prints "[]",
        // no arguments print nothing.
        std::string arguments;
        for (const std::string& argument : c.arguments)
            arguments += "[" + argument + "]";
        EXPECT_EQ(state.SaverMode, c.mode) << arguments;
        EXPECT_EQ(state.PreviewParent, c.previewParent) << arguments;
        EXPECT_EQ(state.PreviousForeground, c.previousForeground) << arguments;
        // A show asks for the foreground window exactly once, the other modes not at all.
        EXPECT_EQ(foregroundAsked, c.mode == RunMode::Show ? 1 : 0) << arguments;
    }
}
