/*
 * Checks a list of pages that comes from an address instead of the saver's own settings.
 * RemoteListSettingsOf says where the list comes from, how often it is fetched and how it is used;
 * ParseRemotePageList turns its text into pages and options or refuses it with a reason;
 * CombinePageLists joins it with the saver's own list. The fetched text can also be stored with
 * its origin and time, and read back. Describe flattens a parsed list into one line, so that a
 * whole result can be compared with a string.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/settings/RemotePageList.h"
#include "support/TempFolder.h"

using namespace websaver;
using namespace std::chrono_literals;

namespace {

// The options are printed in a fixed order, whatever their order in the text, and an unset one
// leaves no trace. The result for "hide=#ad time=5" is thus "time 5 hide #ad" after the address.
std::string Describe(const ParsedPageList& parsed) {
    if (!parsed.list)
        return "refused: " + parsed.whyNot;
    std::string text;
    for (const std::string& page : parsed.list->pages) {
        text += text.empty() ? "" : " | ";
        text += page;
        // Options are stored by address and apart from the pages, so a page without any has no
        // entry here.
        const auto found = parsed.list->options.find(page);
        if (found == parsed.list->options.end())
            continue;
        const PageOptions& options = found->second;
        if (options.displaySeconds)
            text += " time " + std::to_string(*options.displaySeconds);
        if (options.zoomPercent)
            text += " zoom " + std::to_string(*options.zoomPercent);
        if (!options.hiddenElements.empty())
            text += " hide " + options.hiddenElements;
        if (options.hours)
            text += " hours " + std::to_string(options.hours->first) + "-" + std::to_string(options.hours->second);
        if (options.scroll)
            text += " scroll " + std::to_string(*options.scroll);
        if (options.reloadSeconds)
            text += " reload " + std::to_string(*options.reloadSeconds);
    }
    return text;
}

// Every address is different, so the number of pages does not depend on how repeated ones are
// treated.
std::string ManyPages(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "https://example.org/" + std::to_string(i) + "\n";
    return text;
}

} // namespace

TEST(RemotePageList, EachLineIsAPageWithItsOptions) {
    struct Case {
        const char* what;
        std::string text;
        std::string pages;
        size_t leftOut;
    };
    const Case cases[] = {
        { "pages, comments and blank lines",
          "# office screens\r\nhttps://a.example/\r\n\r\n  http://b.example/x?y=1  \n",
          "https://a.example/ | http://b.example/x?y=1", 0 },
        { "options after a page", "https://status.example.org/ Time=20 Zoom=125 Hours=8-18 Scroll=fit Reload=30\n",
          "https://status.example.org/ time 20 zoom 125 hours 8-18 scroll -1 reload 30", 0 },
        { "keys in any case, selectors with blanks", "https://a.example/ hide=#cookies .banner > a time=5",
          "https://a.example/ time 5 hide #cookies .banner > a", 0 },
        { "an option that does not fit is left out, the page stays", "https://a.example/ Zoom=900 Time=7",
          "https://a.example/ time 7", 1 },
        { "an unknown word is left out", "https://a.example/ Colour=red", "https://a.example/", 1 },
        { "only web pages are taken",
          "file:///etc/passwd\nC:\\secret.html\njavascript:alert(1)\n/home/user/page.html\nhttps://a.example/",
          "https://a.example/", 4 },
        { "lines with control characters, which could only be an attack on a terminal",
          "https://a.example/\x1b]0;owned\x07\nhttps://b.example/ "
          "Hide=\x1b[2J\nhttps://c.example/\x7f\nhttps://d.example/",
          "https://d.example/", 3 },
        { "a list of nothing but comments", "# nothing yet\n", "refused: it has no page", 0 },
        { "a list of no web page", "file:///etc/passwd\n", "refused: it has no page", 1 },
        { "the most pages", ManyPages(RemoteListMostPages), "", 0 },
        { "more than the most pages", ManyPages(RemoteListMostPages + 1), "refused: it has more than 1000 pages", 0 },
        { "more than the most bytes", std::string(RemoteListMostBytes + 1, '#'), "refused: it is larger than 1 MiB",
          0 },
    };
    for (const Case& c : cases) {
        const ParsedPageList parsed = ParseRemotePageList(c.text);
        // Empty pages mark the list of exactly the most pages, where only the count is compared.
        // The ASSERT has to come first, since the next line reads through parsed.list.
        if (c.pages.empty()) {
            ASSERT_TRUE(parsed.list) << c.what;
            EXPECT_EQ(parsed.list->pages.size(), RemoteListMostPages) << c.what;
            continue;
        }
        EXPECT_EQ(Describe(parsed), c.pages) << c.what;
        // Refused lists are counted as well: a list with nothing but a file address has no page
        // and still reports that one line.
        EXPECT_EQ(parsed.leftOut.size(), c.leftOut) << c.what;
        // What was left out is named, and the name is safe to print.
        for (const std::string& line : parsed.leftOut)
            EXPECT_EQ(line.find_first_of("\x1b\x07\x7f"), std::string::npos) << c.what;
    }
}

TEST(RemotePageList, ReplacesOrExtendsTheSaversOwnList) {
    PageList own { { "https://own.example/", "https://both.example/" }, {} };
    own.options["https://both.example/"].zoomPercent = 150;
    PageList remote { { "https://both.example/", "https://new.example/" }, {} };
    remote.options["https://new.example/"].displaySeconds = 9;

    // Replace takes over the remote list as it is, options included, and nothing of the saver's
    // own list remains.
    EXPECT_EQ(CombinePageLists(own, remote, RemoteListMode::Replace), remote);
    const PageList appended = CombinePageLists(own, remote, RemoteListMode::Append);
    // Append puts the saver's own pages first, and a page that is in both lists keeps its first
    // place instead of appearing twice.
    EXPECT_EQ(appended.pages,
              (std::vector<std::string> { "https://own.example/", "https://both.example/", "https://new.example/" }));
    EXPECT_EQ(appended.options.at("https://both.example/").zoomPercent, 150) << "the saver's own options stay";
    EXPECT_EQ(appended.options.at("https://new.example/").displaySeconds, 9);
}

TEST(RemotePageList, SettingsOfTheSaversOwnSection) {
    // A bare number counts minutes and a trailing s makes it seconds. 1441 is refused, being one
    // minute more than a day has; 9s is too short, and "s" has no number.
    EXPECT_EQ(RefreshTimeOf("15"), 15min);
    EXPECT_EQ(RefreshTimeOf("30s"), 30s);
    for (const char* refused : { "", "0", "9s", "1441", "-5", "fast", "s" })
        EXPECT_FALSE(RefreshTimeOf(refused)) << refused;
    EXPECT_EQ(RemoteListModeNamed("Append"), RemoteListMode::Append);
    EXPECT_FALSE(RemoteListModeNamed("merge"));

    support::TempFolder folder;
    const std::string path = folder / "Show.002";
    support::WriteBytes(path, "[websaver]\r\nPagesFrom=https://lists.example/office.txt\r\nPagesMode=append\r\n"
                              "PagesRefresh=45s\r\n");
    IniFile ini(path);
    const RemoteListSettings settings = RemoteListSettingsOf(ini);
    EXPECT_EQ(settings.address, "https://lists.example/office.txt");
    EXPECT_EQ(settings.mode, RemoteListMode::Append);
    EXPECT_EQ(settings.refresh, 45s);

    support::WriteBytes(path, "[websaver]\r\nPagesFrom=file:///home/user/list.txt\r\n");
    // The settings file was rewritten, so a new IniFile is opened for it. The refused address
    // reads as empty, the same as if no list were set.
    IniFile local(path);
    EXPECT_EQ(RemoteListSettingsOf(local).address, "") << "a list never comes from a local file";
}

TEST(RemotePageList, TheCachedCopyKeepsWhereAndWhenItCameFrom) {
    // The blank in the address and the comment line in the text must both survive the round trip:
    // neither may be mistaken for the end of the address or for a line of the cache's own.
    const CachedPageList cached { "https://lists.example/a list.txt", 1765000000, "https://a.example/\n# x\n" };
    const auto read = ReadCachedPageList(CachedPageListFile(cached));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->address, cached.address);
    EXPECT_EQ(read->fetchedAt, cached.fetchedAt);
    EXPECT_EQ(read->text, cached.text);
    // A copy without a readable origin and time counts as no copy at all: a bare list is refused,
    // and so is one whose time is a word instead of a number.
    for (const char* broken : { "", "https://a.example/\n", "# websaver page list from x fetched soon\n" })
        EXPECT_FALSE(ReadCachedPageList(broken)) << broken;
}
