#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/app/Readme.h"
#include "support/TempFolder.h"

using namespace websaver;

TEST(ConfigurationForm, ReadmeThatIsAPipeIsNotWaitedFor) {
    support::TempFolder folder;
    SaverPaths paths;
    paths.InstallFolder = folder.Path();
    ASSERT_EQ(::mkfifo((folder / "readme.txt").c_str(), 0600), 0);
    EXPECT_EQ(ReadReadme(paths), std::nullopt);
}
