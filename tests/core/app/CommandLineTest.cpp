/*
 * Checks the readers of the program's command lines, mostly by tables of arguments and expected
 * results. ParseCommandLine fills a start-up state first, and ParseHackArguments then works on
 * that same state, so its test runs both in this order. The last test writes the arguments of a
 * browser process and reads them back.
 */
#include <gtest/gtest.h>

#include "core/app/CommandLine.h"

using namespace websaver;

TEST(ParseCommandLine, ChoosesTheModeFromTheScreensaverCommandLine) {
    // Differs from every handle in the rows, so a mix-up between the callback's window and an
    // argument would show.
    constexpr WindowHandle Foreground = 777;
    struct Case {
        std::vector<std::string> arguments;
        RunMode mode;
        WindowHandle previewParent;
        WindowHandle previousForeground;
    };
    // Only the second character of the first argument chooses the mode, so "/1" and "//s" are
    // shows too. Handles may be decimal or hexadecimal after "$" or "0x": "$10" and "0x10" both
    // give 16. One that cannot be read, like "0xzz", gives 0 and leaves the mode as chosen.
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
        // Linux programs pass window ids in hexadecimal after "0x".
        { { "/p", "0x400001" }, RunMode::Preview, 0x400001, 0 },
        { { "/p", "0xzz" }, RunMode::Preview, 0, 0 },
        { { "/a", "0x10" }, RunMode::PasswordChange, 16, 0 },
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
        // Counted afresh for each row, since the expectation below is per command line.
        int foregroundAsked = 0;
        StartupState state = ParseCommandLine(c.arguments, [&] {
            ++foregroundAsked;
            return Foreground;
        });
        std::string arguments;
        for (const std::string& argument : c.arguments)
            arguments += "[" + argument + "]";
        EXPECT_EQ(state.SaverMode, c.mode) << arguments;
        EXPECT_EQ(state.PreviewParent, c.previewParent) << arguments;
        EXPECT_EQ(state.PreviousForeground, c.previousForeground) << arguments;
        // Only a show needs the window that was in front before it, so the other modes must not
        // ask.
        EXPECT_EQ(foregroundAsked, c.mode == RunMode::Show ? 1 : 0) << arguments;
    }
}

TEST(ParseHackArguments, XscreensaverConventionsMakeAShowInsideAWindow) {
    // Stands for the root window that the callback returns; no row writes it as an argument or
    // variable.
    constexpr WindowHandle Root = 0x1AB;
    struct Case {
        std::vector<std::string> arguments;
        const char* environmentWindow;
        // False means that the window named cannot be read. A command line that is no hack at all
        // is still accepted, with hack false and window 0.
        bool accepted;
        bool hack;
        WindowHandle window;
    };
    // The window comes from the window-id argument first, then from the environment variable, then
    // from the root callback: with "0x99" in the variable, "-window-id 4194305" still gives
    // 4194305. An empty variable counts as unset and gives Root, but an unreadable one is refused
    // and does not fall back to Root. The number may go up to 4294967295, the largest of 32 bits;
    // "-5", "0x" without digits and a missing value are refused.
    const Case cases[] = {
        { { "-root" }, nullptr, true, true, Root },
        { { "-root" }, "0x2a00007", true, true, 0x2a00007 },
        { { "-root" }, "44040199", true, true, 44040199 },
        { { "-root" }, "", true, true, Root },
        { { "-root" }, "window", false, false, 0 },
        { { "-window-id", "0x400001" }, nullptr, true, true, 0x400001 },
        { { "-window-id", "4194305" }, "0x99", true, true, 4194305 },
        { { "-window-id", "4294967295" }, nullptr, true, true, 0xFFFFFFFFu },
        { { "-window-id", "-5" }, nullptr, false, false, 0 },
        { { "-window-id", "0x" }, nullptr, false, false, 0 },
        { { "-window-id" }, nullptr, false, false, 0 },
        // xscreensaver 6 writes two dashes; its settings program adds a window to a line that ends in --root.
        { { "--root" }, nullptr, true, true, Root },
        { { "--root" }, "0x2a00007", true, true, 0x2a00007 },
        { { "--window-id", "0x400001" }, nullptr, true, true, 0x400001 },
        { { "--window-id", "4194305" }, nullptr, true, true, 4194305 },
        { { "--root", "--window-id", "0x400001" }, "0x99", true, true, 0x400001 },
        { { "--window-id", "zz" }, nullptr, false, false, 0 },
        { { "--rooted" }, nullptr, true, false, 0 },
        // Every command line of the screensaver keeps its meaning, with or without the variable.
        { { "/s" }, "0x99", true, false, 0 },
        { { "-s" }, "0x99", true, false, 0 },
        { { "/p", "123" }, "0x99", true, false, 0 },
        { { "-rooted" }, nullptr, true, false, 0 },
        { {}, "0x99", true, false, 0 },
    };
    for (const Case& c : cases) {
        // The state is made as at a normal start, so the rows also show what ParseHackArguments
        // leaves alone.
        StartupState state = ParseCommandLine(c.arguments, [] { return WindowHandle(5); });
        // Kept now because the next call can change the mode in place.
        const RunMode modeBefore = state.SaverMode;
        EXPECT_EQ(ParseHackArguments(
                      c.arguments, c.environmentWindow, [] { return Root; }, state),
                  c.accepted)
            << (c.arguments.empty() ? "" : c.arguments[0]);
        EXPECT_EQ(state.HackMode, c.hack) << (c.arguments.empty() ? "" : c.arguments[0]);
        EXPECT_EQ(state.HackWindow, c.window) << (c.arguments.empty() ? "" : c.arguments[0]);
        // A hack always runs as a show. Otherwise, also after a refusal, the mode stays as it was:
        // "/p 123" remains a preview although the variable names a window.
        EXPECT_EQ(state.SaverMode, c.hack ? RunMode::Show : modeBefore);
    }
}

// Answers from the arguments alone, without a state or the environment variable.
TEST(IsHackCommandLine, OnlyTheHostsFirstArgumentsMakeAHack) {
    EXPECT_TRUE(IsHackCommandLine({ "--root" }));
    EXPECT_TRUE(IsHackCommandLine({ "-root" }));
    EXPECT_TRUE(IsHackCommandLine({ "--window-id", "0x400001" }));
    EXPECT_TRUE(IsHackCommandLine({ "-window-id", "12" }));
    EXPECT_FALSE(IsHackCommandLine({}));
    EXPECT_FALSE(IsHackCommandLine({ "/s" }));
    // The switch counts only in first place; here it is merely the value after "/p".
    EXPECT_FALSE(IsHackCommandLine({ "/p", "--root" }));
    EXPECT_FALSE(IsHackCommandLine({ "-rooted" }));
}

TEST(PageBrowserArguments, TheLocksBrowserProcessReadsBackWhatItWasGiven) {
    // One case has no profile folder, the other a path with a space, which must come back whole
    // and not be split.
    for (const PageBrowserArguments& given : { PageBrowserArguments { 0x2a00007, "" },
                                               PageBrowserArguments { 12, "/home/ann/.local/share/websaver/p x" } }) {
        const auto read = ParsePageBrowserArguments(PageBrowserCommandLine(given));
        // Stops the test here when nothing was read, as the lines below look into the optional.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->window, given.window);
        EXPECT_EQ(read->profileFolder, given.profileFolder);
    }
    EXPECT_FALSE(ParsePageBrowserArguments({ "/s" }));
    EXPECT_FALSE(ParsePageBrowserArguments({}));
    // The leading switch alone makes it a browser command line: an unreadable window still gives a
    // result, with window 0, whereas "/s" gives none.
    EXPECT_EQ(ParsePageBrowserArguments({ "--page-browser", "nonsense" })->window, 0u);
    // The show's own command line never reads it as a browser process: it stays a show.
    EXPECT_EQ(ParseCommandLine({ "/s", "--page-browser" }, nullptr).SaverMode, RunMode::Show);
}
