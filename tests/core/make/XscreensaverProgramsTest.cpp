/*
 * Tests the edits that put a saver into xscreensaver's programs list, find it there and take it
 * out again, working on the file's text alone. The main check is the round trip: uninstalling what
 * was just installed gives back the former text byte for byte, save where the first hack stood on
 * the header's own line. Since a program is recognised by its command, the shell quoting used when
 * writing has to be understood when reading. Text without a programs list gives no result on
 * install.
 */
#include <gtest/gtest.h>

#include "core/make/XscreensaverPrograms.h"

using namespace websaver;

namespace {

// As xscreensaver 6 writes its file: comments, other resources, the list one hack a line.
const std::string Written = "# XScreenSaver Preferences File\n"
                            "timeout:\t0:10:00\n"
                            "programs:\t\t\t\t\t\t\t      \\\n"
                            "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                            "  -\t\t\"Qix (solid)\" \tqix -root -solid\t\t    \\n\\\n"
                            "\t\t\t\t\"Ocean 2\"  /home/ann/savers/Ocean2 --root \\n\\\n"
                            "\t\t\t\tdeco -root\t\t\t\t    \\n\n"
                            "\n"
                            "pointerPollTime:\t0:00:05\n";

} // namespace

// In these strings \\n is two characters, a backslash and an n, which end a hack. A further
// backslash before the real line feed carries the list on to the next line, and the last hack has
// none.
TEST(XscreensaverPrograms, InstallAddsOneLineAndUninstallTakesItAway) {
    const auto installed = WithSaverInstalled(Written, "Ocean", "/home/ann/savers/Ocean");
    ASSERT_TRUE(installed);
    const size_t header = Written.find("programs:");
    // The new hack goes directly below the header and ahead of maze, so the expected text is the
    // old one split at this position.
    const size_t afterHeader = Written.find('\n', header) + 1;
    EXPECT_EQ(*installed, Written.substr(0, afterHeader) + "\t\t\"Ocean\"  /home/ann/savers/Ocean --root \\n\\\n" +
                              Written.substr(afterHeader));
    // A second install changes nothing; the saver whose path begins the same stays another saver.
    EXPECT_EQ(WithSaverInstalled(*installed, "Ocean", "/home/ann/savers/Ocean"), installed);
    EXPECT_EQ(WithSaverUninstalled(*installed, "/home/ann/savers/Ocean"), Written);
    // Taking away a program that is not listed leaves the text as it is, even though Ocean2 begins
    // with the same path. The next line shows that Ocean2 itself is found by its full path.
    EXPECT_EQ(WithSaverUninstalled(Written, "/home/ann/savers/Ocean"), Written);
    EXPECT_NE(WithSaverUninstalled(Written, "/home/ann/savers/Ocean2"), Written);
}

TEST(XscreensaverPrograms, AListOnTheHeadersOwnLineAndNoListAtAll) {
    // Here the first hack shares the header's line. Installing has to move it to a line of its
    // own, so that the header can end in a backslash and the new hack can come first.
    const std::string oneLine = "programs:\t\"Sea\"  /s/Sea --root \\n\nmode:\tone\n";
    const auto installed = WithSaverInstalled(oneLine, "Ocean", "/s/Ocean");
    ASSERT_TRUE(installed);
    EXPECT_EQ(*installed,
              "programs:\t\t\\\n\t\t\"Ocean\"  /s/Ocean --root \\n\\\n\t\"Sea\"  /s/Sea --root \\n\nmode:\tone\n");
    // Sea stays on its own line after the uninstall: the list is the same as before, but the text
    // is not.
    EXPECT_EQ(WithSaverUninstalled(*installed, "/s/Ocean"),
              "programs:\t\t\\\n\t\"Sea\"  /s/Sea --root \\n\nmode:\tone\n");

    // Without a programs list there is nowhere to put the line, and the caller gets an empty
    // result rather than unchanged text.
    EXPECT_FALSE(WithSaverInstalled("timeout:\t0:10:00\n", "Ocean", "/s/Ocean"));
    EXPECT_FALSE(WithSaverInstalled("", "Ocean", "/s/Ocean"));
    // A CRLF file keeps its line ends.
    const std::string crlf = "programs:\t\\\r\n\tmaze -root \\n\r\n";
    EXPECT_EQ(WithSaverUninstalled(*WithSaverInstalled(crlf, "Ocean", "/s/Ocean"), "/s/Ocean"), crlf);
}

// Whatever the name and the folder hold, /bin/sh reads the program back whole and runs nothing else.
TEST(XscreensaverPrograms, ThePathIsQuotedForTheShell) {
    struct Case {
        std::string path;
        std::string written;
    };
    // A path of plain characters stays bare; others go in single quotes, where the shell expands
    // nothing. A single quote inside is written by closing the quotes, adding the quote in double
    // quotes and opening them again, so ann's becomes 'ann'"'"'s'.
    const Case cases[] = {
        { "/home/ann/savers/Ocean", "/home/ann/savers/Ocean" },
        { "/home/ann/My Savers/Sea", "'/home/ann/My Savers/Sea'" },
        { "/s/b$(cd;id>pwned)", "'/s/b$(cd;id>pwned)'" },
        { "/s/a`id`b", "'/s/a`id`b'" },
        { "/s/ann's \"best\"", "'/s/ann'\"'\"'s \"best\"'" },
        { "/s/*?[x]~&;|<>", "'/s/*?[x]~&;|<>'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ShellQuoted(c.path), c.written);
        // An empty result means that the file can hold this name and path.
        EXPECT_FALSE(ProgramsListProblem("Sea", c.path));
        // What the file holds is found again as the same program.
        const auto installed = WithSaverInstalled(Written, "Sea", c.path);
        ASSERT_TRUE(installed);
        EXPECT_EQ(WithSaverInstalled(*installed, "Sea", c.path), installed);
        EXPECT_EQ(WithSaverUninstalled(*installed, c.path), Written);
    }
    // The name stands between double quotes in the list, so its own are turned into single ones.
    // The path keeps its double quotes, as the shell's single quotes protect them.
    EXPECT_EQ(XscreensaverProgramLine("Say \"hi\"", "/s/Say \"hi\""), "\t\t\"Say 'hi'\"  '/s/Say \"hi\"' --root \\n\\");
}

TEST(XscreensaverPrograms, NamesThatTheFileCannotHoldAreRefused) {
    // A line break would end the list's line and let the rest of the path count as another
    // setting. The last path holds a backslash followed by an n, which the list itself reads as
    // the end of a hack.
    for (const std::string path : { "/s/a\nnewLoginCommand: x", "/s/a\rb", "/s/tab\there", "/s/a\x7f", "/s/a\\nb" }) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(ProgramsListProblem("Sea", path));
    }
    EXPECT_TRUE(ProgramsListProblem("Sea\n", "/s/Sea"));
    // Letters outside ASCII are not control characters and pass in both the name and the path.
    EXPECT_FALSE(ProgramsListProblem("Café", "/s/Café"));
}

// Uninstall takes away exactly the entries whose command is the program: first, last or on the header's own
// line, and never a line where the path is only an argument of another program.
TEST(XscreensaverPrograms, UninstallRemovesOnlyTheSaversOwnEntries) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    // When the last hack goes, the line before it must also lose its trailing backslash; otherwise
    // "mode:" would be drawn into the list. The same holds for the header when its one hack goes.
    // A "-" or a visual such as "GL:" ahead of the name does not hide the entry.
    const Case cases[] = {
        { "the last line of the list",
          "programs:\t\\\n\tmaze -root \\n\\\n\t\"Ocean\"  /s/Ocean --root \\n\nmode:\tone\n",
          "programs:\t\\\n\tmaze -root \\n\nmode:\tone\n" },
        { "the only line below the header", "programs:\t\\\n\t\"Ocean\"  /s/Ocean --root \\n\nmode:\tone\n",
          "programs:\t\nmode:\tone\n" },
        { "the header's own line, the list going on",
          "programs:\t\"Ocean\"  /s/Ocean --root \\n\\\n\tmaze -root \\n\nmode:\tone\n",
          "programs:\t\t\\\n\tmaze -root \\n\nmode:\tone\n" },
        { "the header's own line alone", "programs: \"Ocean\" /s/Ocean --root \\n\nmode:\tone\n",
          "programs:\nmode:\tone\n" },
        { "switched off, with a visual", "programs:\t\\\n  - GL: \"Ocean\"  /s/Ocean --root \\n\\\n\tmaze \\n\n",
          "programs:\t\\\n\tmaze \\n\n" },
        { "quoted, as an older entry is not", "programs:\t\\\n\t\"Ocean\" '/s/Ocean' --root \\n\\\n\tmaze \\n\n",
          "programs:\t\\\n\tmaze \\n\n" },
        { "an argument of another program",
          "programs:\t\\\n\t\"Backup\" /usr/bin/mybackup --source /s/Ocean \\n\\\n\tmaze \\n\n",
          "programs:\t\\\n\t\"Backup\" /usr/bin/mybackup --source /s/Ocean \\n\\\n\tmaze \\n\n" },
        { "another program of a longer name", "programs:\t\\\n\t/s/Ocean2 --root \\n\\\n\tmaze \\n\n",
          "programs:\t\\\n\t/s/Ocean2 --root \\n\\\n\tmaze \\n\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithSaverUninstalled(c.before, "/s/Ocean"), c.after);
    }
    // The backup line does not count as the saver being there.
    const std::string backup = cases[6].before;
    EXPECT_NE(WithSaverInstalled(backup, "Ocean", "/s/Ocean"), backup);
}

// The app-defaults file spells the list "*programs:"; a new file for a fresh account takes its hacks.
TEST(XscreensaverPrograms, AFreshAccountGetsXscreensaversOwnHacksAndTheSaver) {
    const std::string appDefaults = "*timeout:\t0:10:00\n"
                                    "*programs:\t\t\t\t\t      \\\n"
                                    "\t\t\t\tmaze -root\t\t\t    \\n\\\n"
                                    "- GL:\t\t\t\tgears -root\t\t\t    \\n\n"
                                    "\n"
                                    "*pointerPollTime:\t0:00:05\n";
    // The new file takes just the programs list from the defaults: the timeouts are left out, and
    // the "*" before the resource name is dropped.
    const std::string written = NewFileWithSaverInstalled(appDefaults, "Ocean", "/s/Ocean");
    EXPECT_EQ(written, "# Written by websaver-make: xscreensaver keeps its own defaults for every setting not named "
                       "here.\nprograms:\t\t\t\t\t      \\\n"
                       "\t\t\"Ocean\"  /s/Ocean --root \\n\\\n"
                       "\t\t\t\tmaze -root\t\t\t    \\n\\\n"
                       "- GL:\t\t\t\tgears -root\t\t\t    \\n\n\n");
    // Places count from 1 at the top of the list: Ocean is 1, maze 2 and gears 3.
    EXPECT_EQ(ProgramsListPlace(written, "/s/Ocean"), 1u);
    // The program is found behind the "- GL:" prefix and without its argument -root, so a place
    // can be looked up by command name.
    EXPECT_EQ(ProgramsListPlace(written, "gears"), 3u);
    EXPECT_FALSE(ProgramsListPlace(written, "/s/Sea"));
    EXPECT_FALSE(ProgramsListPlace("timeout:\t0:10:00\n", "/s/Ocean"));
    // Without defaults, the list holds the saver alone.
    EXPECT_EQ(ProgramsListPlace(NewFileWithSaverInstalled("", "Ocean", "/s/Ocean"), "/s/Ocean"), 1u);
    // The app-defaults spelling is a programs list too.
    const auto installed = WithSaverInstalled(appDefaults, "Ocean", "/s/Ocean");
    ASSERT_TRUE(installed);
    EXPECT_EQ(ProgramsListPlace(*installed, "/s/Ocean"), 1u);
    // The round trip also keeps the "*programs:" spelling, which an edit of an existing text must
    // not change.
    EXPECT_EQ(WithSaverUninstalled(*installed, "/s/Ocean"), appDefaults);
}
