#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/app/Readme.h"
#include "core/settings/SaverPaths.h"
#include "platform/FileQueries.h"
#include "support/TempFolder.h"

using namespace websaver;

TEST(ConfigurationForm, ReadmeThatIsAPipeIsNotWaitedFor) {
    support::TempFolder folder;
    SaverPaths paths;
    paths.InstallFolder = folder.Path();
    ASSERT_EQ(::mkfifo((folder / "readme.txt").c_str(), 0600), 0);
    EXPECT_EQ(ReadReadme(paths), std::nullopt);
}

// A saver of a program that runs from the build, before websaver is installed, finds the read-me and the
// samples where the build keeps them; once installed, where they are installed.
TEST(ConfigurationForm, TheReadmeIsFoundBeforeInstalling) {
    const InstallFallbacks fallbacks = DefaultInstallFallbacks();
    const std::string folder = FolderExists(fallbacks.preferred) ? fallbacks.preferred : fallbacks.last;
    EXPECT_TRUE(FileExists(folder + "readme.txt")) << folder;
}
