#include <gtest/gtest.h>

#include <filesystem>

#include "core/show/ChromiumUserAgent.h"
#include "support/TempFolder.h"

using namespace websaver;

// The major version as a program's version line and the headless browser's own user agent name it.
TEST(ChromiumUserAgent, TheMajorVersionOfAVersionLineOrAUserAgent) {
    struct Case {
        const char* text;
        const char* major;
    };
    const Case cases[] = {
        { "Chromium 156.0.8078.73 built on Debian GNU/Linux 12 (bookworm)", "156" },
        { "Google Chrome 131.0.6778.85 ", "131" },
        { "Microsoft Edge 130.0.2849.80", "130" },
        { "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/156.0.0.0 "
          "Safari/537.36",
          "156" },
        { "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/99.0.4844.51 Safari/537.36",
          "99" },
        { "", "" },
        { "no version here", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MajorVersionIn(c.text), c.major) << c.text;
    EXPECT_EQ(OrdinaryUserAgentOfMajor("156"), "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like "
                                               "Gecko) Chrome/156.0.0.0 Safari/537.36");
    EXPECT_EQ(OrdinaryUserAgentOfMajor(""), "");
}

// A version is known for the program as its file was when it was kept: another program, the program's file
// replaced (as an upgrade does), or a kept file that is not such a list knows none.
TEST(ChromiumUserAgent, AVersionIsKnownForTheProgramAsItWas) {
    support::TempFolder folder;
    const std::string program = folder / "chromium";
    const std::string other = folder / "google-chrome-stable";
    support::WriteBytes(program, "#!/bin/sh\n");
    support::WriteBytes(other, "#!/bin/sh\n");
    const KnownChromiumVersions known(folder / "cache/websaver");

    EXPECT_EQ(known.MajorOf(program), "");
    ASSERT_TRUE(known.Keep(program, "156"));
    ASSERT_TRUE(known.Keep(other, "131"));
    EXPECT_EQ(known.MajorOf(program), "156");
    EXPECT_EQ(known.MajorOf(other), "131");
    EXPECT_EQ(KnownChromiumVersions(folder / "elsewhere").MajorOf(program), "");
    EXPECT_FALSE(known.Keep(program, "1x")) << "not a version";
    EXPECT_FALSE(KnownChromiumVersions("").Keep(program, "156")) << "a user without a cache folder";

    std::filesystem::remove(program);
    support::WriteBytes(program, "#!/bin/sh\n# a new version\n");
    EXPECT_EQ(known.MajorOf(program), "") << "the program was replaced";
    EXPECT_EQ(known.MajorOf(other), "131");

    support::WriteBytes(folder / "cache/websaver/chromium-versions.json", "[not, a list");
    EXPECT_EQ(known.MajorOf(other), "");
    ASSERT_TRUE(known.Keep(program, "157"));
    EXPECT_EQ(known.MajorOf(program), "157");
}
