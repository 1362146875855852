/*
 * Checks how the keys of a [Web] or [Music] section become the list of things to show or play. A
 * single entry is resolved by ResolveMediaEntry; whole sections go through the fixture's Read,
 * which also opens folders for the audio files or shortcuts in them. Files are laid out under
 * work/, saver/ and maker/ first, because the result depends on what exists on disk. Relative
 * entries and results are relative to work/, the current folder that the fixture sets.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/MediaListsFixture.h"
#include "platform/PathConventions.h"

using namespace websaver;
using support::Entries;
using support::MediaListsTest;
using support::TempFolder;
using support::WriteBytes;

TEST_F(MediaListsTest, ResolvesEachKindOfEntry) {
    WriteBytes(Root("work/here.mp3"), "x");
    WriteBytes(Root("work/sub/deep.mp3"), "x");
    WriteBytes(Root("saver/beside.html"), "x");
    WriteBytes(Root("saver/both.html"), "x");
    WriteBytes(Root("maker/sample/both.html"), "x");
    WriteBytes(Root("maker/sample/sample.mp3"), "x");
    WriteBytes(Root("saver/pages"), "a file named like a folder");
    std::filesystem::create_directories(Root("work/folder"));
    std::filesystem::create_directories(Root("saver/onlyfolder"));

    struct Case {
        const char* entry;
        bool usable;
        std::string resolved;
    };
    // The search runs from the current folder to saver/ and then maker/sample/, so both.html comes
    // from saver/. In the last two places only the name after the last separator counts:
    // C:\\Windows\\Path\\beside.html is found as saver/beside.html. A folder is usable only with a
    // separator at its end, hence "folder/" but not "folder". A (Resource) entry keeps its prefix,
    // yet the file behind it must exist.
    const Case cases[] = {
        { "http://example.org/q?a**1&b**2", true, "http://example.org/q?a=1&b=2" },
        { "ftp://x/", true, "ftp://x/" },
        { "**", false, "" },
        { "", false, "" },
        { "here.mp3", true, "here.mp3" },
        { "sub\\deep.mp3", true, WithNativeSeparators("sub\\deep.mp3") },
        { "beside.html", true, Root("saver/beside.html") },
        { "C:\\Windows\\Path\\beside.html", true, Root("saver/beside.html") },
        { "gone/beside.html", true, Root("saver/beside.html") },
        { "both.html", true, Root("saver/both.html") },
        { "sample.mp3", true, Root("maker/sample/sample.mp3") },
        { "missing.mp3", false, "" },
        { "folder/", true, WithNativeSeparators("folder/") },
        { "folder\\", true, WithNativeSeparators("folder\\") },
        { "missing/", false, "" },
        { "folder", false, "" },
        { "pages", true, Root("saver/pages") },
        { "onlyfolder", false, "" },
        { "(Resource) here.mp3", true, "(Resource) here.mp3" },
        { "(Resource) missing.mp3", false, "" },
        { "(Resource) folder", false, "" },
    };
    for (const Case& c : cases) {
        // ResolveMediaEntry rewrites its argument in place, so it gets a copy and c.entry stays
        // intact for the messages.
        std::string entry = c.entry;
        EXPECT_EQ(ResolveMediaEntry(entry, Folders()), c.usable) << c.entry;
        // For an unusable entry only the return value is checked; what is left in the string is
        // not part of the contract tested here.
        if (c.usable) {
            EXPECT_EQ(entry, c.resolved) << c.entry;
        }
    }
}

TEST_F(MediaListsTest, SwitchesAndOrderOfEntries) {
    WriteBytes(Root("work/a.html"), "x");
    WriteBytes(Root("work/b.html"), "x");
    std::vector<std::string> dropped;
    Entries web = Read(MediaListKind::Web,
                       "[Web]\r\nb.html=1\r\na.html=\r\nhttp://x/?q**1=text\r\nb.html=0\r\nnone.html=1\r\n"
                       "a.html=0\r\n(Resource) a.html=1\r\nhttp://off/=0\r\nhttp://hex/=0x0\r\n",
                       &dropped);
    // A key that appears twice is looked up by its name, so it takes the first value both times.
    EXPECT_EQ(web, (Entries { "b.html", "a.html", "http://x/?q=1", "b.html", "a.html" }));
    // Dropped keys are reported in file order and as written. (Resource) a.html is among them
    // although work/a.html exists: the Web list does not take the prefix, the Music list below
    // does.
    EXPECT_EQ(dropped, (Entries { "none.html", "(Resource) a.html", "http://off/", "http://hex/" }));

    // "./" is work/ itself, which holds only the two HTML files at this point.
    Entries music = Read(MediaListKind::Music, "[Music]\r\n(Resource) a.html=1\r\n(Resource) gone.mp3=1\r\n./=1\r\n");
    EXPECT_EQ(music, (Entries { "(Resource) a.html" })) << "a folder of no audio files plays nothing";

    EXPECT_TRUE(Read(MediaListKind::Web, "[Other]\r\na.html=1\r\n").empty());
    EXPECT_TRUE(Read(MediaListKind::Web, "").empty());
}

TEST_F(MediaListsTest, AMusicFolderGivesItsAudioFilesInNameOrder) {
    // The names are written out of order, so the sorted result cannot come from the order of
    // creation. sub.mp3 is a folder: it is neither listed by its name nor searched for inner.mp3.
    for (const char* name : { "b.mp3", "A.OGG", "c.wav", "notes.txt", "cover.jpg", "sub.mp3/inner.mp3", "d.flac" })
        WriteBytes(Root("work/calm/") + name, "x");
    WriteBytes(Root("work/one.mp3"), "x");
    const std::string folder = Root("work/calm/");
    Entries music = Read(MediaListKind::Music, "[Music]\r\none.mp3=1\r\n" + folder + "=1\r\n");
    // Files from a folder take the place of the folder's entry in the list and carry its path in
    // front.
    EXPECT_EQ(music, (Entries { "one.mp3", folder + "A.OGG", folder + "b.mp3", folder + "c.wav", folder + "d.flac" }));
}

TEST_F(MediaListsTest, ShortcutFoldersGiveTheirAddressesInNameOrder) {
    Shortcut(Root("work/links/b.url"), "http://b/");
    Shortcut(Root("work/links/A.URL"), "http://a/?x**y");
    // A shortcut with an empty address adds nothing, and neither does one that is no ini file.
    Shortcut(Root("work/links/c.url"), "");
    WriteBytes(Root("work/links/d.url"), "not an ini file at all");
    // The address stands at the start, but 2 MiB of blanks follow it; a shortcut of that size is
    // passed over as a whole.
    WriteBytes(Root("work/links/e.url"), "[InternetShortcut]\r\nURL=http://huge/\r\n" + std::string(2 << 20, ' '));
    Shortcut(Root("work/links/f.txt"), "http://not-a-shortcut/");
    Shortcut(Root("work/links/sub.url/g.url"), "http://in-a-subfolder/");
    Shortcut(Root("work/links/.hidden.url"), "http://hidden/");
    std::filesystem::create_directories(Root("work/empty"));

    Entries web = Read(MediaListKind::Web, "[Web]\r\nlinks\\=1\r\nempty/=1\r\nlinks/=1\r\n");
    // .hidden.url was written last but sorts first, since a dot comes before letters. The ** stays
    // as it is: it stands for = in keys of the list, not in an address read from a shortcut.
    const Entries once { "http://hidden/", "http://a/?x**y", "http://b/" };
    Entries twice = once;
    // The folder is named with either separator, and naming it twice lists its pages twice, as
    // nothing removes duplicates.
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(web, twice);
}

TEST_F(MediaListsTest, ManyShortcutsInOneFolder) {
    // Counting from 100000 gives all names six digits, so name order is also number order; with
    // plain numbers, 10 would sort before 2.
    for (int i = 0; i < 10000; ++i)
        Shortcut(Root("work/many/" + std::to_string(100000 + i) + ".url"), "http://host/" + std::to_string(i));
    Entries web = Read(MediaListKind::Web, "[Web]\r\nmany/=1\r\n");
    ASSERT_EQ(web.size(), 10000u);
    EXPECT_EQ(web.front(), "http://host/0");
    EXPECT_EQ(web.back(), "http://host/9999");
}

TEST_F(MediaListsTest, KeysBeyondTheKeyBufferAreNotSeen) {
    // Each name is 99 bytes and takes 100 with its zero: 163 fit into 16,384 bytes with the final zero.
    std::string file = "[Web]\r\n";
    for (int i = 0; i < 200; ++i) {
        std::string number = std::to_string(1000 + i);
        file += "http://h/" + number + std::string(99 - 9 - number.size(), 'p') + "=1\r\n";
    }
    Entries web = Read(MediaListKind::Web, file);
    // 163 names take 16,300 bytes and the final zero makes 16,301; one more would need 16,401.
    // Counting from 1000, the 163rd name carries 1162, so the list ends after a whole key and not
    // in the middle of one.
    ASSERT_EQ(web.size(), 163u);
    EXPECT_EQ(web.back().substr(0, 13), "http://h/1162");
}

TEST_F(MediaListsTest, FindFilesSkipsFoldersAndMatchesTheMaskInAnyCase) {
    WriteBytes(Root("work/f/one.URL"), "");
    WriteBytes(Root("work/f/two.url"), "");
    WriteBytes(Root("work/f/three.urls"), "");
    std::filesystem::create_directories(Root("work/f/four.url"));
    // The old content shows that FindFiles replaces the list instead of adding to it, even when
    // the folder does not exist.
    std::vector<std::string> names { "left over" };
    FindFiles(Root("work/f"), "*.url", names);
    // Names come back without their folder. three.urls is missing because the mask has to cover
    // the whole name.
    EXPECT_EQ(names, (Entries { "one.URL", "two.url" }));
    FindFiles(Root("work/none"), "*.url", names);
    EXPECT_TRUE(names.empty());
}

// An entry is an address when it names its scheme, with "//" or without (shortcuts hold "data:" pages); anything
// else, a drive letter included, is a file or a folder of the saver's machine, which the show opens as one.
TEST(MediaListEntries, AnAddressNamesItsScheme) {
    const std::pair<const char*, bool> cases[] = {
        { "https://a.example/", true }, { "file:///srv/a.html", true }, { "HTTP://A/", true },
        { "about:blank", true },        { "data:text/html,x", true },   { "C:\\pages\\a.html", false },
        { "/srv/a.html", false },       { "a.example", false },         { "", false },
    };
    for (const auto& [entry, address] : cases)
        EXPECT_EQ(IsAddressEntry(entry), address) << entry;
}
