#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/app/Readme.h"
#include "support/TempFolder.h"

using namespace websaver;

TEST(ConfigurationForm, ReadmeTextOfAnyBytes) {
    EXPECT_EQ(ReadmeTextOf("plain\r\ntext"), "plain\r\ntext");
    EXPECT_EQ(ReadmeTextOf("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(ReadmeTextOf("caf\xE9"), "caf\xC3\xA9"); // Western code page
    EXPECT_EQ(ReadmeTextOf(std::string("up to\0here", 10)), "up to");
}

TEST(ConfigurationForm, ReadmeIsReadFromTheInstallFolderAndCutAtFourMebibytes) {
    support::TempFolder folder;
    SaverPaths paths;
    paths.InstallFolder = folder.Path();
    EXPECT_EQ(ReadReadme(paths), std::nullopt);

    support::WriteBytes(folder / "readme.txt", std::string(5 << 20, 'x'));
    auto text = ReadReadme(paths);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), size_t { 4 << 20 });
}

TEST(ConfigurationForm, ReadmeThatIsAPipeIsNotWaitedFor) {
    support::TempFolder folder;
    SaverPaths paths;
    paths.InstallFolder = folder.Path();
    ASSERT_EQ(::mkfifo((folder / "readme.txt").c_str(), 0600), 0);
    EXPECT_EQ(ReadReadme(paths), std::nullopt);
}
