/*
 * Tests how a saver's settings file is made and edited, largely on real files in a temporary
 * folder. Addresses and option assignments are validated as text; lists are then changed through
 * an IniFile, and the resulting bytes or a fresh listing are compared. A refused edit must leave
 * both the list and the file as they were. The last test covers the browser profile folder, which
 * depends on the saver's name and on its settings file.
 */
#include <gtest/gtest.h>

#include "core/make/SaverMaking.h"
#include "core/settings/BrowserEngine.h"
#include "core/settings/BrowserProfile.h"
#include "core/settings/ScreenMode.h"
#include "support/TempFolder.h"

using namespace websaver;
using support::ReadBytes;
using support::TempFolder;
using support::WriteBytes;

namespace {

// As the maker's product writes a settings file, with what a user or another program added: a comment,
// a section of its own, quotes and CRLF line ends.
const std::string MakersFile = "; made by hand\r\n"
                               "[Set]\r\n"
                               "WebInterval=10\r\n"
                               "ScrName=\"Ocean  \"\r\n"
                               "[Web]\r\n"
                               "http://a.example/?q**1=1\r\n"
                               "http://b.example/=0\r\n"
                               "http://a.example/?q**1=1\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "Mine=yes\r\n";

} // namespace

TEST(SaverMaking, PageAddressesAreHttpHttpsOrFile) {
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        { "http://example.org/", true },
        { "HTTPS://example.org/a?b=c", true },
        { "file:///home/ann/a.html", true },
        { "ftp://example.org/", false },
        { "javascript:alert(1)", false },
        { "example.org", false },
        { "", false },
        { "http://a/\r\nKeepLogin=1", false },
        { "http://x/\x01", false },
        { "http://x/\ty", false },
        { "http://x/\x7F", false },
        { "[Set]://x", false },
        { "http://a/**b", false },
    };
    for (const Case& c : cases) {
        if (c.accepted)
            EXPECT_NO_THROW(CheckPageAddress(c.address)) << c.address;
        else
            EXPECT_THROW(CheckPageAddress(c.address), MakeError) << c.address;
    }
    // The exception is caught by hand because its text matters here: for a bare host it has to
    // suggest the https address.
    try {
        CheckPageAddress("example.org/news");
        ADD_FAILURE() << "a bare host was taken";
    } catch (const MakeError& error) {
        EXPECT_NE(std::string(error.what()).find("did you mean https://example.org/news?"), std::string::npos)
            << error.what();
    }
    // In a settings line the first "=" ends the key, so each one inside an address is written as
    // "**" and turned back when the entry is read.
    EXPECT_EQ(EntryKey("http://a/?x=1&y=2"), "http://a/?x**1&y**2");
    EXPECT_EQ(EntryOfKey("http://a/?x**1"), "http://a/?x=1");
}

TEST(SaverMaking, OptionsAreKeysOfTheTableWithValuesOfTheirTypeAndRange) {
    // The key is found whatever its case, but the result carries the table's own spelling and the
    // section the table gives it.
    const auto set = ParseOptionAssignment("webinterval=25");
    EXPECT_EQ(set.section, "Set");
    EXPECT_EQ(set.key, "WebInterval");
    EXPECT_EQ(set.value, "25");
    EXPECT_EQ(ParseOptionAssignment("FontName=Arial").section, "Caption");
    EXPECT_EQ(ParseOptionAssignment("KeepLogin=1").section, "websaver");
    EXPECT_EQ(ParseOptionAssignment("seamless=0").key, "Seamless");
    // A value that is one of a fixed set of words is matched without regard to case as well, and
    // is stored in lower case.
    const auto screens = ParseOptionAssignment("screens=Separate");
    EXPECT_EQ(screens.section + " " + screens.key + " " + screens.value, "websaver Screens separate");
    const auto engine = ParseOptionAssignment("ENGINE=WebView2");
    EXPECT_EQ(engine.section + " " + engine.key + " " + engine.value, "websaver Engine webview2");
    // A number keeps the form it was typed in, and a text option may be empty.
    EXPECT_EQ(ParseOptionAssignment("BackgroundColor=0xFF00").value, "0xFF00");
    EXPECT_EQ(ParseOptionAssignment("nagText=").value, "");

    // These fail in different ways: an unknown, empty or missing key part, a value of the wrong
    // type, a number just outside its range such as 0 or 10001, a word outside the fixed set, and
    // a text whose line feed would start another line in the file.
    for (const char* refused : { "NoSuchKey=1", "=1", "WebInterval", "WebRandom=2", "WebRandom=yes", "WebInterval=0",
                                 "WebInterval=10001", "WebMaxInterval=abc", "Position=6", "KeepLogin=2", "Seamless=-1",
                                 "Screens=1", "Screens=both", "Engine=edge", "ScrName=two\nlines" }) {
        EXPECT_THROW(ParseOptionAssignment(refused), MakeError) << refused;
    }
    EXPECT_THROW(ParseOptionAssignment("ScrName=" + std::string(2048, 'x')), MakeError);
}

TEST(SaverMaking, EditingAMakersFileChangesOnlyItsOwnLines) {
    TempFolder folder;
    const std::string path = folder / "Ocean.002";
    WriteBytes(path, MakersFile);
    {
        IniFile ini(path);
        // The second address is already in the file, switched off with "=0". Adding it sets that
        // line to 1 and makes no second line; the new address goes after the last entry of the
        // section.
        AddEntries(ini, MediaListKind::Web, { "http://c.example/?k=v", "http://b.example/" });
        // MakersFile lists this address twice, and one removal has to take away both lines.
        RemoveEntries(ini, MediaListKind::Web, { "http://a.example/?q=1" });
        const auto option = ParseOptionAssignment("KeepLogin=1");
        // The file has no [websaver] section yet, so this write adds one at the end.
        ini.WriteString(option.section, option.key, option.value);
        ini.UpdateFile();
    }
    // The comment, the quoted name with its trailing blanks, the blank line and the foreign
    // section must come through byte for byte, CRLF included.
    EXPECT_EQ(ReadBytes(path), "; made by hand\r\n"
                               "[Set]\r\n"
                               "WebInterval=10\r\n"
                               "ScrName=\"Ocean  \"\r\n"
                               "[Web]\r\n"
                               "http://b.example/=1\r\n"
                               "http://c.example/?k**v=1\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "Mine=yes\r\n"
                               "[websaver]\r\n"
                               "KeepLogin=1\r\n");

    // A new IniFile reads the edited file from disk, so the checks below do not lean on what the
    // first one held in memory.
    IniFile ini(path);
    const auto listed = ListEntries(ini, MediaListKind::Web);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].entry, "http://c.example/?k=v");
    EXPECT_TRUE(KeepsLogin(ini));
    EXPECT_TRUE(ChangesPagesSeamlessly(ini)) << "on unless the file says otherwise";
    // A value written to the IniFile is seen by the next read through it, without UpdateFile() in
    // between.
    ini.WriteString("websaver", "Seamless", "0");
    EXPECT_FALSE(ChangesPagesSeamlessly(ini));
    EXPECT_EQ(ScreenModeOf(ini), ScreenMode::Primary) << "the primary screen unless the file says otherwise";
    EXPECT_EQ(EngineChoiceOf(ini), EngineChoice::Auto);
    ini.WriteString("websaver", "Engine", "WEBBROWSER");
    EXPECT_EQ(EngineChoiceOf(ini), EngineChoice::WebBrowser);
    // The words are matched in any case, and "all", which names no mode, falls back to the primary
    // screen instead of failing.
    for (const auto& [written, mode] : { std::pair { "span", ScreenMode::Span },
                                         { "MIRROR", ScreenMode::Mirror },
                                         { "separate", ScreenMode::Separate },
                                         { "all", ScreenMode::Primary } }) {
        ini.WriteString("websaver", "Screens", written);
        EXPECT_EQ(ScreenModeOf(ini), mode) << written;
    }
    // An entry that is not in the list refuses the whole edit.
    EXPECT_THROW(RemoveEntries(ini, MediaListKind::Web, { "http://c.example/?k=v", "http://missing/" }), MakeError);
    // The first address in that call was present, so a count of 2 shows that nothing was removed
    // before the missing one was noticed.
    EXPECT_EQ(ListEntries(ini, MediaListKind::Web).size(), 2u);
}

// Entries are told apart exactly; one that the settings file would take for another of a different case is
// refused, whether it is added or removed.
TEST(SaverMaking, EntriesThatDifferOnlyInCaseAreRefused) {
    TempFolder folder;
    IniFile ini(folder / "Ocean.002");
    AddEntries(ini, MediaListKind::Web, { "https://example.org/Page" });
    // The clash is checked against the list here, and on the next line between two new entries of
    // one call.
    EXPECT_THROW(AddEntries(ini, MediaListKind::Web, { "https://example.org/page" }), MakeError);
    EXPECT_THROW(AddEntries(ini, MediaListKind::Web, { "https://a.example/X", "https://a.example/x" }), MakeError);
    EXPECT_THROW(RemoveEntries(ini, MediaListKind::Web, { "https://EXAMPLE.org/PAGE" }), MakeError);
    // Adding the exact same spelling again is no error, and the single removal after it leaves the
    // list empty.
    AddEntries(ini, MediaListKind::Web, { "https://example.org/Page" });
    RemoveEntries(ini, MediaListKind::Web, { "https://example.org/Page" });
    EXPECT_TRUE(ListEntries(ini, MediaListKind::Web).empty());
}

// The saver reads a list's keys through a buffer of 16,384 bytes: an edit after which it would no longer see
// every entry is refused before anything reaches the disk.
TEST(SaverMaking, AListThatOutgrowsTheSaversKeyBufferIsRefused) {
    TempFolder folder;
    const std::string path = folder / "Ocean.002";
    WriteBytes(path, "[Web]\r\nhttp://a.example/=1\r\n");
    struct Case {
        const char* what;
        std::vector<std::string> pages;
        bool fits;
    };
    // Makes distinct addresses of an exact length. The fixed start has 17 characters, so page 299
    // at length 80 is 17 + 60 + 3. A length below 17 plus the digits would wrap the unsigned
    // subtraction.
    const auto pagesOf = [](size_t count, size_t length) {
        std::vector<std::string> pages;
        for (size_t i = 0; i < count; ++i) {
            const std::string number = std::to_string(i);
            pages.push_back("http://b.example/" + std::string(length - 17 - number.size(), 'p') + number);
        }
        return pages;
    };
    // 300 * 80 = 24,000 bytes is over the limit of 16,384. The last case needs 199 * 80 + 17 =
    // 15,937 with the page already there, or 16,137 with one more byte to end each key, and fits.
    // A size of 70,000 held in 16 bits would wrap to 4,464 and seem to fit.
    const Case cases[] = {
        { "300 pages of 80 characters", pagesOf(300, 80), false },
        { "one page of 20,000 characters", pagesOf(1, 20000), false },
        { "one page of 70,000 characters", pagesOf(1, 70000), false },
        { "199 pages of 80 characters", pagesOf(199, 80), true },
    };
    // The case that fits has to stay last: it changes the file, while the others compare against
    // its first contents.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            IniFile ini(path);
            if (c.fits) {
                AddEntries(ini, MediaListKind::Web, c.pages);
                // The extra one is the page that was in the file before the edit.
                EXPECT_EQ(ListEntries(ini, MediaListKind::Web).size(), c.pages.size() + 1);
            } else {
                EXPECT_THROW(AddEntries(ini, MediaListKind::Web, c.pages), MakeError);
            }
        }
        // Compared after the IniFile is gone, so that anything it might write when destroyed would
        // show up as well.
        const bool unchanged = ReadBytes(path) == "[Web]\r\nhttp://a.example/=1\r\n";
        EXPECT_EQ(unchanged, !c.fits);
    }
}

TEST(SaverMaking, ANewSaverHoldsEveryOptionThenItsLists) {
    TempFolder folder;
    // MusicEntryOf() refuses a path that does not exist, so the file and its folder have to be
    // there first.
    WriteBytes(folder / "music/a.mp3", "x");
    IniFile ini(folder / "New.002");
    NewSaver saver;
    saver.name = "Ocean Dashboards";
    saver.pages = { "http://a.example/?q=1" };
    // A folder is told from a file by a slash at its end: "music" is written as "music/" in the
    // expected lines below.
    saver.music = { MusicEntryOf(folder / "music/a.mp3"), MusicEntryOf(folder / "music") };
    saver.options = { ParseOptionAssignment("WebInterval=30") };
    WriteNewSaver(ini, "/maker/", saver);
    const std::string written = ReadBytes(folder / "New.002");
    EXPECT_EQ(written.find("[Set]\r\n"), 0u);
    EXPECT_NE(written.find("WebInterval=30\r\n"), std::string::npos);
    // The name comes from saver.name, though no ScrName option was given.
    EXPECT_NE(written.find("ScrName=Ocean Dashboards\r\n"), std::string::npos) << "the saver is not named its own name";
    // No caption option was set, yet the section is there, since a new file spells out the options
    // left at their defaults too.
    EXPECT_NE(written.find("[Caption]\r\n"), std::string::npos);
    EXPECT_NE(written.find("[Web]\r\nhttp://a.example/?q**1=1\r\n"), std::string::npos);
    // The ending "=1" and the line break are simply joined to the path, so that the whole settings
    // line is searched for.
    EXPECT_NE(written.find(folder / "music/a.mp3=1\r\n"), std::string::npos);
    EXPECT_NE(written.find(folder / "music/=1\r\n"), std::string::npos);
    EXPECT_THROW(MusicEntryOf(folder / "missing.mp3"), MakeError);
}

TEST(BrowserProfile, EachSaverHasAFolderOfItsOwn) {
    SaverPaths one;
    one.SaverName = "Ocean";
    one.SettingsFile = "/home/ann/savers/Ocean.002";
    SaverPaths other = one;
    // Same name, other settings file: the folder has to differ, or two savers called Ocean would
    // share one profile.
    other.SettingsFile = "/home/ann/other/Ocean.002";
    SaverPaths odd = one;
    odd.SaverName = "../../etc x";
    const std::string folder = SaverProfileFolder(one, "/home/ann/.local/share");
    EXPECT_EQ(folder.rfind("/home/ann/.local/share/websaver/profiles/Ocean-", 0), 0u) << folder;
    // A second call with the same paths must give the same folder, or the saver would lose its
    // profile between runs.
    EXPECT_EQ(folder, SaverProfileFolder(one, "/home/ann/.local/share"));
    EXPECT_NE(folder, SaverProfileFolder(other, "/home/ann/.local/share"));
    // The saver's name becomes part of a path, so dots and slashes in it must not lead out of the
    // profiles folder.
    EXPECT_EQ(SaverProfileFolder(odd, "/d").find(".."), std::string::npos);
}
