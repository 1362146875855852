#include <gtest/gtest.h>

#include "core/make/IdleAutostart.h"

using namespace websaver;

TEST(IdleAutostart, MinutesAreWholeNumbersFromOneToADay) {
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
    EXPECT_NE(entry.find("\nExec=/usr/bin/websaver-idle 900 \"/home/ann/My Savers/Ocean\"\n"), std::string::npos)
        << entry;
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    const auto state = AutostartStateOf(entry);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->saver, "/home/ann/My Savers/Ocean");
    EXPECT_EQ(state->minutes, 15);

    std::string windowsLines;
    for (const char c : entry)
        windowsLines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(AutostartStateOf(windowsLines)->saver, "/home/ann/My Savers/Ocean");

    EXPECT_FALSE(AutostartStateOf("[Desktop Entry]\nType=Application\nExec=xscreensaver\n"));
    EXPECT_FALSE(AutostartStateOf("X-websaver-Saver=/s/Ocean\nX-websaver-Minutes=0\n")) << "minutes out of range";
    EXPECT_FALSE(AutostartStateOf("X-websaver-Minutes=5\n")) << "no saver";
}
