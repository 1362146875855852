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

TEST(XscreensaverPrograms, InstallAddsOneLineAndUninstallTakesItAway) {
    const auto installed = WithSaverInstalled(Written, "Ocean", "/home/ann/savers/Ocean");
    ASSERT_TRUE(installed);
    const size_t header = Written.find("programs:");
    const size_t afterHeader = Written.find('\n', header) + 1;
    EXPECT_EQ(*installed, Written.substr(0, afterHeader) + "\t\t\"Ocean\"  /home/ann/savers/Ocean --root \\n\\\n" +
                              Written.substr(afterHeader));
    // A second install changes nothing; the saver whose path begins the same stays another saver.
    EXPECT_EQ(WithSaverInstalled(*installed, "Ocean", "/home/ann/savers/Ocean"), installed);
    EXPECT_EQ(WithSaverUninstalled(*installed, "/home/ann/savers/Ocean"), Written);
    EXPECT_EQ(WithSaverUninstalled(Written, "/home/ann/savers/Ocean"), Written);
    EXPECT_NE(WithSaverUninstalled(Written, "/home/ann/savers/Ocean2"), Written);
}

TEST(XscreensaverPrograms, AListOnTheHeadersOwnLineAndNoListAtAll) {
    const std::string oneLine = "programs:\t\"Sea\"  /s/Sea --root \\n\nmode:\tone\n";
    const auto installed = WithSaverInstalled(oneLine, "Ocean", "/s/Ocean");
    ASSERT_TRUE(installed);
    EXPECT_EQ(*installed,
              "programs:\t\t\\\n\t\t\"Ocean\"  /s/Ocean --root \\n\\\n\t\"Sea\"  /s/Sea --root \\n\nmode:\tone\n");
    EXPECT_EQ(WithSaverUninstalled(*installed, "/s/Ocean"),
              "programs:\t\t\\\n\t\"Sea\"  /s/Sea --root \\n\nmode:\tone\n");

    EXPECT_FALSE(WithSaverInstalled("timeout:\t0:10:00\n", "Ocean", "/s/Ocean"));
    EXPECT_FALSE(WithSaverInstalled("", "Ocean", "/s/Ocean"));
    // A CRLF file keeps its line ends.
    const std::string crlf = "programs:\t\\\r\n\tmaze -root \\n\r\n";
    EXPECT_EQ(WithSaverUninstalled(*WithSaverInstalled(crlf, "Ocean", "/s/Ocean"), "/s/Ocean"), crlf);
}
