/*
 * Checks the text behind starting the idle watcher at login: reading the minutes, quoting
 * arguments for an Exec line, writing a desktop entry and reading its state back, and deriving the
 * watcher's instance name from the display. The tests pass strings in and compare what comes out,
 * so they need neither a desktop session nor a running watcher.
 */
#include <gtest/gtest.h>

#include "core/make/IdleAutostart.h"

using namespace websaver;

TEST(IdleAutostart, MinutesAreWholeNumbersFromOneToADay) {
    // The upper bound is 24 * 60 = 1440 minutes. The last text does not fit a 32-bit int and must
    // give no value rather than a wrapped one.
    const std::pair<const char*, std::optional<int>> cases[] = {
        { "1", 1 },
        { "10", 10 },
        { "1440", 1440 },
        { "0", std::nullopt },
        { "1441", std::nullopt },
        { "-5", std::nullopt },
        { "10m", std::nullopt },
        { "", std::nullopt },
        { " 5", std::nullopt },
        { "99999999999", std::nullopt },
    };
    for (const auto& [text, minutes] : cases)
        EXPECT_EQ(IdleMinutesOf(text), minutes) << "'" << text << "'";
}

// The Exec line runs no shell: what a shell or the format would read otherwise is quoted, and a percent sign,
// a field code there, is doubled.
TEST(IdleAutostart, ExecArgumentsAreQuotedAsTheFormatSays) {
    // Inside the double quotes a dollar sign, backtick, quote or backslash gets a backslash before
    // it. An empty argument becomes a pair of quotes, since it would otherwise vanish from the
    // line.
    const std::pair<const char*, const char*> cases[] = {
        { "/usr/bin/websaver-idle", "/usr/bin/websaver-idle" },
        { "/home/ann/My Savers/Ocean", "\"/home/ann/My Savers/Ocean\"" },
        { "/home/ann/$HOME/`x`", "\"/home/ann/\\$HOME/\\`x\\`\"" },
        { "/home/ann/a\"b\\c", "\"/home/ann/a\\\"b\\\\c\"" },
        { "/home/ann/100%", "\"/home/ann/100%%\"" },
        { "", "\"\"" },
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(DesktopExecArgument(argument), quoted) << argument;
}

TEST(IdleAutostart, AnEntryReadsBackAsWrittenAndAnotherProgramsEntryIsNotOurs) {
    const std::string entry = AutostartEntry("Ocean", "/usr/bin/websaver-idle", "/home/ann/My Savers/Ocean", 15);
    // The entry is made with minutes but the watcher is started with seconds: 15 * 60 = 900. The
    // leading and trailing line feeds in the search make it match the whole line.
    EXPECT_NE(entry.find("\nExec=/usr/bin/websaver-idle 900 \"/home/ann/My Savers/Ocean\"\n"), std::string::npos)
        << entry;
    // rfind with position 0 can match at the very start only, so this tests how the entry begins.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    const auto state = AutostartStateOf(entry);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->saver, "/home/ann/My Savers/Ocean");
    EXPECT_EQ(state->minutes, 15);

    // The same entry with CRLF line ends must give the same path, without a carriage return left
    // at its end.
    std::string windowsLines;
    for (const char c : entry)
        windowsLines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(AutostartStateOf(windowsLines)->saver, "/home/ann/My Savers/Ocean");

    EXPECT_FALSE(AutostartStateOf("[Desktop Entry]\nType=Application\nExec=xscreensaver\n"));
    EXPECT_FALSE(AutostartStateOf("X-websaver-Saver=/s/Ocean\nX-websaver-Minutes=0\n")) << "minutes out of range";
    EXPECT_FALSE(AutostartStateOf("X-websaver-Minutes=5\n")) << "no saver";
}

// One watcher per session, however its display is spelled: the spellings of one server name one watcher, and
// two servers two.
TEST(IdleAutostart, EverySpellingOfADisplayNamesOneWatcher) {
    // The screen number after the dot and the host name "unix" do not change which server is
    // meant, so they may not change the name.
    const struct {
        const char* wayland;
        const char* x;
    } sameAsX140[] = { { "", ":140" }, { "", ":140.0" }, { "", "unix:140" }, { "", "unix:140.1" } };
    const std::string x140 = IdleWatcherInstanceName("", "/run/user/1000", ":140");
    for (const auto& spelling : sameAsX140)
        EXPECT_EQ(IdleWatcherInstanceName(spelling.wayland, "/run/user/1000", spelling.x), x140) << spelling.x;
    EXPECT_NE(IdleWatcherInstanceName("", "/run/user/1000", ":141"), x140);
    EXPECT_NE(IdleWatcherInstanceName("", "/run/user/1000", "otherhost:140"), x140);

    // The Wayland display decides when there is one: the X display differs between this call and
    // the next, yet the names agree. A bare socket name is taken as lying in the runtime folder,
    // which makes it equal to the full path.
    const std::string wayland1 = IdleWatcherInstanceName("wayland-1", "/run/user/1000", ":0");
    EXPECT_EQ(IdleWatcherInstanceName("/run/user/1000/wayland-1", "/run/user/1000", ""), wayland1);
    EXPECT_NE(IdleWatcherInstanceName("wayland-2", "/run/user/1000", ":0"), wayland1);
    EXPECT_NE(wayland1, x140);
    // With no display known, the name is the bare base without anything added.
    EXPECT_EQ(IdleWatcherInstanceName("", "", ""), "websaver-idle");
}
