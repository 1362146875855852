#include <gtest/gtest.h>

#include "core/show/BrowserChannel.h"
#include "core/show/ShowFakes.h"

using namespace websaver;
using namespace websaver::testing_fakes;

namespace {

// The show's browser on one side, a browser in the other process on the other, and the bytes between them
// arriving in pieces of any size.
struct Channel {
    std::string toBrowser;
    std::string toShow;
    ShowLog log;
    FakeBrowser browser { log };
    BrowserSwitches switches;

    void DeliverToBrowser(size_t pieceSize) {
        std::string buffer;
        for (size_t at = 0; at < toBrowser.size(); at += pieceSize) {
            buffer += toBrowser.substr(at, pieceSize);
            for (const std::string& line : TakeLines(buffer))
                EXPECT_TRUE(ApplyShowRequest(line, browser, switches)) << line;
        }
        EXPECT_EQ(buffer, "");
        toBrowser.clear();
    }
};

} // namespace

TEST(BrowserChannel, TheShowsRequestsReachTheBrowserWholeHoweverTheBytesArrive) {
    const std::string address = "https://example.org/a b?x=1\\2\nInjected line\r";
    for (const size_t pieceSize : { 1u, 3u, 4096u }) {
        SCOPED_TRACE(pieceSize);
        Channel channel;
        ChannelBrowser show([&](const std::string& line) { channel.toBrowser += line; }, false, true);
        show.SetDownloadOptions(0x80000010u);
        show.SetUserInterfaceOptions(0x44);
        show.SetOffline(true);
        show.SetSeamlessPageChange(true);
        show.SetPageLook(150, "#cookies,\n.banner");
        show.Navigate(address);
        channel.DeliverToBrowser(pieceSize);
        EXPECT_TRUE(channel.log.seamless);
        EXPECT_EQ(channel.log.looks, std::vector<std::string> { "150 #cookies,\n.banner" });
        EXPECT_EQ(channel.log.downloadWords, std::vector<uint32_t> { 0x80000010u });
        EXPECT_EQ(channel.log.userInterfaceWords, std::vector<uint32_t> { 0x44 });
        EXPECT_TRUE(channel.log.offline);
        EXPECT_EQ(channel.log.navigations, std::vector<std::string> { address });
    }
}

// A browser process started anew after the last one died is set up as the last one was, before it hears
// the next page.
TEST(BrowserChannel, ANewBrowserProcessHearsTheSwitchesAndOptionsFirst) {
    std::string sent;
    ChannelBrowser show([&](const std::string& line) { sent += line; }, false, true);
    show.SetDownloadOptions(7);
    show.SetUserInterfaceOptions(9);
    show.SetOffline(false);
    show.SetSeamlessPageChange(true);
    show.Navigate("http://a.example/");

    Channel fresh;
    fresh.switches.cursorHidden = false;
    fresh.toBrowser = show.SetupLines();
    fresh.DeliverToBrowser(4096);
    EXPECT_FALSE(fresh.switches.popupsStopped);
    EXPECT_TRUE(fresh.switches.cursorHidden);
    EXPECT_EQ(fresh.log.downloadWords, std::vector<uint32_t> { 7 });
    EXPECT_EQ(fresh.log.userInterfaceWords, std::vector<uint32_t> { 9 });
    EXPECT_TRUE(fresh.log.seamless);
    EXPECT_TRUE(fresh.log.navigations.empty());
}

TEST(BrowserChannel, TheBrowsersReportsReachTheShowsHandlers) {
    std::string sent;
    BrowserSwitches switches;
    std::vector<WindowHandle> closed;
    const BrowserEvents reporting = ReportingBrowserEvents([&](const std::string& line) { sent += line; }, switches,
                                                           [&](WindowHandle dialog) { closed.push_back(dialog); });
    reporting.OnStatusTextChange("two\nlines \\ here");
    reporting.OnTitleChange("Title");
    reporting.OnDocumentComplete();
    reporting.OnRenderProcessGone();
    reporting.OnNavigateError();
    reporting.OnShowDialog(42);
    bool cancel = false;
    reporting.OnNewWindow2(cancel);
    EXPECT_TRUE(cancel) << "pop-ups are stopped until the show says otherwise";
    switches.popupsStopped = false;
    cancel = false;
    reporting.OnNewWindow2(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(closed, std::vector<WindowHandle> { 42 });

    std::vector<std::string> heard;
    BrowserEvents show;
    show.OnStatusTextChange = [&](const std::string& text) { heard.push_back("status " + text); };
    show.OnTitleChange = [&](const std::string& text) { heard.push_back("title " + text); };
    show.OnDocumentComplete = [&] { heard.push_back("complete"); };
    show.OnRenderProcessGone = [&] { heard.push_back("gone"); };
    show.OnNavigateError = [&] { heard.push_back("failed"); };
    sent += "Some engine message on standard output\n\ncomplete\n";
    for (const std::string& line : TakeLines(sent))
        DeliverBrowserReport(line, show);
    EXPECT_EQ(heard, (std::vector<std::string> { "status two\nlines \\ here", "title Title", "complete", "gone",
                                                 "failed", "complete" }));
}

TEST(BrowserChannel, LinesThatAreNoRequestChangeNothing) {
    Channel channel;
    for (const char* line :
         { "", "frobnicate x", "download", "download -1", "download 99999999999", "interface x", "look", "look x .a" })
        EXPECT_FALSE(ApplyShowRequest(line, channel.browser, channel.switches)) << line;
    EXPECT_TRUE(channel.log.downloadWords.empty());
    EXPECT_TRUE(channel.log.userInterfaceWords.empty());
}
