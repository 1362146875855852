#include <gtest/gtest.h>

#include "core/app/StartupPlan.h"

using namespace websaver;

namespace {

constexpr WindowHandle Foreground = 777;
constexpr WindowHandle Host = 0x400001;

// The command line as start-up reads it, with the foreground window and the root window that the system
// would give.
StartupState Started(const std::vector<std::string>& arguments, const char* environmentWindow = nullptr) {
    StartupState state = ParseCommandLine(arguments, [] { return Foreground; });
    EXPECT_TRUE(ParseHackArguments(
        arguments, environmentWindow, [] { return WindowHandle { 1 }; }, state));
    return state;
}

} // namespace

TEST(PlanStartup, DecidesWhatEachCommandLineDoes) {
    struct Case {
        std::vector<std::string> arguments;
        bool displayNamed;
        StartupPlan plan;
    };
    using enum StartupAction;
    constexpr auto System = ShowGuardKind::System;
    constexpr auto Hosted = ShowGuardKind::Host;
    const Case cases[] = {
        { {}, true, { ConfigurationDialog, System, 0, 0, false, false } },
        { { "/c" }, true, { ConfigurationDialog, System, 0, 0, false, false } },
        { { "/c" }, false, { NoDisplay, System, 0, 0, false, false } },
        { { "/s" }, true, { WebShow, System, 0, 0, true, true } },
        { { "/s" }, false, { NoDisplay, System, 0, 0, false, false } },
        { { "/p", "1234" }, true, { Preview, System, 0, 1234, false, false } },
        { { "/p", "abc" }, true, { Preview, System, 0, 0, false, false } },
        { { "/p", "1234" }, false, { NoDisplay, System, 0, 1234, false, false } },
        // The password change needs no display; without a parent window it has nothing to do.
        { { "/a", "1234" }, false, { ChangePassword, System, 0, 1234, false, false } },
        { { "/a", "0" }, true, { Nothing, System, 0, 0, false, false } },
        // A hack shows inside the host's window, guarded by the host; nothing is given the foreground.
        { { "-window-id", "0x400001" }, true, { WebShow, Hosted, Host, 0, false, false } },
        { { "-root" }, true, { WebShow, Hosted, 1, 0, false, false } },
        { { "-window-id", "0x400001" }, false, { NoDisplay, Hosted, Host, 0, false, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0] + " display " + std::to_string(c.displayNamed));
        EXPECT_EQ(PlanStartup(Started(c.arguments), c.displayNamed), c.plan);
    }
}

TEST(PlanStartup, AHackWhoseRootWindowIsUnknownHasNoDisplay) {
    StartupState state = ParseCommandLine({ "-root" }, [] { return Foreground; });
    ASSERT_TRUE(ParseHackArguments(
        { "-root" }, nullptr, [] { return WindowHandle { 0 }; }, state));
    EXPECT_EQ(PlanStartup(state, true).action, StartupAction::NoDisplay);
}
