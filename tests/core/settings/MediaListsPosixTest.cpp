#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/settings/MediaListsFixture.h"

using namespace websaver;
using support::Entries;
using support::MediaListsTest;

// What lies in a shortcut folder on a POSIX system besides files: a link that leads nowhere and a pipe that
// nobody writes to add nothing, and reading the folder does not wait for the pipe.
TEST_F(MediaListsTest, ShortcutsThatAreBrokenLinksOrPipesAddNothing) {
    Shortcut(Root("work/links/a.url"), "http://a/");
    std::filesystem::create_symlink(Root("work/nowhere"), Root("work/links/b.url"));
    ASSERT_EQ(::mkfifo(Root("work/links/c.url").c_str(), 0600), 0);
    EXPECT_EQ(Read(MediaListKind::Web, "[Web]\r\nlinks/=1\r\n"), (Entries { "http://a/" }));
}
