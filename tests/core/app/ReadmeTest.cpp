#include <gtest/gtest.h>

#include "core/app/Readme.h"
#include "support/TempFolder.h"

using namespace websaver;

TEST(ConfigurationForm, ReadmeTextOfAnyBytes) {
    EXPECT_EQ(ReadmeTextOf("plain\r\ntext"), "plain\r\ntext");
    EXPECT_EQ(ReadmeTextOf("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(ReadmeTextOf("caf\xE9"), "caf\xC3\xA9"); // Western code page
    EXPECT_EQ(ReadmeTextOf(std::string("up to\0here", 10)), "up to");
}

// Windows' Western code page, not Latin-1: its bytes 0x80 to 0x9F are printable signs.
TEST(ConfigurationForm, ReadmeInTheWesternCodePageKeepsItsQuotesAndTheEuro) {
    EXPECT_EQ(ReadmeTextOf("\x93quoted\x94 \x80"
                           "5"),
              "\u201Cquoted\u201D \u20AC"
              "5");
    EXPECT_EQ(ReadmeTextOf("it\x92s \x85"), "it\u2019s \u2026");
    // The five bytes that the code page leaves undefined stand for themselves.
    EXPECT_EQ(ReadmeTextOf("\x81\xE9"), "\u0081\u00E9");
    // Overlong and surrogate forms are no UTF-8.
    EXPECT_EQ(ReadmeTextOf("\xC0\xAF"), "\u00C0\u00AF");
    EXPECT_EQ(ReadmeTextOf("\xED\xA0\x80"), "\u00ED\u00A0\u20AC");
}

TEST(ConfigurationForm, ReadmeIsReadFromTheInstallFolderAndCutAtFourMebibytes) {
    support::TempFolder folder;
    SaverPaths paths;
    paths.InstallFolder = folder.Path();
    EXPECT_EQ(ReadReadme(paths), std::nullopt);

    // A saver outside the maker's folder shows the read-me that lies beside it; the maker's comes first.
    support::TempFolder saver;
    paths.ExeFolder = saver.Path();
    EXPECT_EQ(ReadmeNotFoundNote(paths), "This saver has no read-me. It was looked for at " + folder.Path() +
                                             "readme.txt or " + saver.Path() + "readme.txt.");
    support::WriteBytes(saver / "readme.txt", "the saver's own");
    EXPECT_EQ(ReadReadme(paths), "the saver's own");

    support::WriteBytes(folder / "readme.txt", std::string(5 << 20, 'x'));
    auto text = ReadReadme(paths);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), size_t { 4 << 20 });
}
