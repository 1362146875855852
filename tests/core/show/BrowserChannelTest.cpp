/*
 * Exercises the line protocol between the show and a browser running in another process. On one
 * side, calls on a browser object become text lines; on the other, the lines are split out of the
 * byte stream and applied to a fake browser that logs what it is told. Reports travel the opposite
 * way and end in the show's event handlers. When several screens share a channel, a screen line
 * ahead of a message says whose it is, and the receiver remembers that until the next one.
 */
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
    // The log has to be declared before the browser, since members are initialised in declaration
    // order and the browser is built from the log.
    ShowLog log;
    FakeBrowser browser { log };
    BrowserSwitches switches;

    // Feeds the collected bytes in slices of the given size. TakeLines removes the finished lines
    // from the buffer and leaves an unfinished rest for the next slice to complete.
    void DeliverToBrowser(size_t pieceSize) {
        std::string buffer;
        for (size_t at = 0; at < toBrowser.size(); at += pieceSize) {
            buffer += toBrowser.substr(at, pieceSize);
            for (const std::string& line : TakeLines(buffer))
                EXPECT_TRUE(ApplyShowRequest(line, browser, switches)) << line;
        }
        // An empty rest shows that the last request ended with its line feed; otherwise it would
        // wait in the buffer unheard.
        EXPECT_EQ(buffer, "");
        toBrowser.clear();
    }
};

} // namespace

TEST(BrowserChannel, TheShowsRequestsReachTheBrowserWholeHoweverTheBytesArrive) {
    // The space, the backslash and both line-end characters must come through unchanged. An
    // unescaped line feed would end the request early and turn "Injected line" into a request of
    // its own.
    const std::string address = "https://example.org/a b?x=1\\2\nInjected line\r";
    // A size of 1 splits every request at every position, 3 puts the breaks at shifting places,
    // and 4096 lets many requests arrive at once.
    for (const size_t pieceSize : { 1u, 3u, 4096u }) {
        SCOPED_TRACE(pieceSize);
        Channel channel;
        ChannelBrowser show([&](const std::string& line) { channel.toBrowser += line; }, true);
        // The top bit is set, which makes the number 2147483664. That is more than a signed 32-bit
        // integer holds, so it has to travel and be parsed as unsigned.
        show.SetDownloadOptions(0x80000010u);
        show.SetUserInterfaceOptions(0x44);
        show.SetOffline(true);
        show.SetSeamlessPageChange(true);
        // The selector list contains a line feed of its own, so escaping matters here as much as
        // it does for addresses.
        show.SetPageLook(150, "#cookies,\n.banner");
        show.SetPageScroll(0, 25);
        show.Navigate(address);
        channel.DeliverToBrowser(pieceSize);
        EXPECT_TRUE(channel.log.seamless);
        EXPECT_EQ(channel.log.looks, std::vector<std::string> { "150 #cookies,\n.banner" });
        EXPECT_EQ(channel.log.pageRequests[1], "scroll 0 25");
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
    ChannelBrowser show([&](const std::string& line) { sent += line; }, true);
    show.SetPopupsStopped(false);
    show.SetDownloadOptions(7);
    show.SetUserInterfaceOptions(9);
    show.SetOffline(false);
    show.SetSeamlessPageChange(true);
    show.Navigate("http://a.example/");

    Channel fresh;
    // Set to the opposite of what is expected, so that the true found below must come from the
    // setup lines. No call on the show's browser in this test concerns the cursor; the value stems
    // from its construction.
    fresh.switches.cursorHidden = false;
    // The setup lines are built from the state the show's browser remembers, not replayed from
    // what was sent.
    fresh.toBrowser = show.SetupLines();
    fresh.DeliverToBrowser(4096);
    EXPECT_FALSE(fresh.switches.popupsStopped);
    EXPECT_TRUE(fresh.switches.cursorHidden);
    EXPECT_EQ(fresh.log.downloadWords, std::vector<uint32_t> { 7 });
    EXPECT_EQ(fresh.log.userInterfaceWords, std::vector<uint32_t> { 9 });
    EXPECT_TRUE(fresh.log.seamless);
    // The page visited earlier is not part of the setup, so the caller has to navigate again
    // itself.
    EXPECT_TRUE(fresh.log.navigations.empty());
}

TEST(BrowserChannel, TheBrowsersReportsReachTheShowsHandlers) {
    std::string sent;
    BrowserSwitches switches;
    // Dialogs are handled on the browser's side: OnShowDialog hands the window to this callback,
    // and nothing about it appears among the reports the show hears.
    std::vector<WindowHandle> closed;
    const BrowserEvents reporting = ReportingBrowserEvents([&](const std::string& line) { sent += line; }, switches,
                                                           [&](WindowHandle dialog) { closed.push_back(dialog); });
    reporting.OnStatusTextChange("two\nlines \\ here");
    reporting.OnTitleChange("Title");
    reporting.OnDocumentComplete();
    reporting.OnRenderProcessGone();
    reporting.OnNavigateError();
    reporting.OnShowDialog(42);
    // The answer to a pop-up is needed at once, so it comes from the local switches and not from a
    // round trip to the show. The switches are consulted at each call, which is why the change
    // made below takes effect on events built earlier.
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
    // The engine shares standard output with the reports, so a foreign line and an empty one must
    // be skipped without disturbing the report after them.
    sent += "Some engine message on standard output\n\ncomplete\n";
    for (const std::string& line : TakeLines(sent))
        DeliverBrowserReport(line, show);
    EXPECT_EQ(heard, (std::vector<std::string> { "status two\nlines \\ here", "title Title", "complete", "gone",
                                                 "failed", "complete" }));
}

// A request is refused whole when its word is unknown, its number is missing or malformed, or the
// number does not fit: -1 is negative and 99999999999 exceeds the unsigned 32-bit limit of
// 4294967295. Neither option reaches the browser in part.
TEST(BrowserChannel, LinesThatAreNoRequestChangeNothing) {
    Channel channel;
    for (const char* line :
         { "", "frobnicate x", "download", "download -1", "download 99999999999", "interface x", "look", "look x .a" })
        EXPECT_FALSE(ApplyShowRequest(line, channel.browser, channel.switches)) << line;
    EXPECT_TRUE(channel.log.downloadWords.empty());
    EXPECT_TRUE(channel.log.userInterfaceWords.empty());
}

// The question whether the browser process still answers and its answer are told apart from every other line.
TEST(BrowserChannel, TheAliveQuestionAndItsAnswerAreToldApart) {
    std::string bytes = AliveQuestionLine() + AliveAnswerLine();
    const std::vector<std::string> lines = TakeLines(bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(IsAliveQuestion(lines[0]));
    EXPECT_FALSE(IsAliveAnswer(lines[0]));
    EXPECT_TRUE(IsAliveAnswer(lines[1]));
    EXPECT_FALSE(IsAliveQuestion(lines[1]));
    // The match is exact; a longer word with the same beginning or a trailing space must not count
    // as either line.
    for (const char* other : { "complete ", "alive?x", "aliveness", "screen 0 1", "" }) {
        EXPECT_FALSE(IsAliveQuestion(other)) << other;
        EXPECT_FALSE(IsAliveAnswer(other)) << other;
    }
    Channel channel;
    EXPECT_FALSE(ApplyShowRequest(lines[0], channel.browser, channel.switches)) << "the question is no request";
}

// The browsers of several screens in one process: each line reaches the browser of its own screen, in the
// window of that screen, and each report the handlers of its own screen, however the lines interleave.
TEST(BrowserChannel, TheScreensOfOneChannelEachHearTheirOwnLines) {
    std::string toProcess;
    ChannelScreens sending;
    const auto sendOf = [&](size_t screen, WindowHandle window) {
        // TurnTo returns a screen line when the channel has to change screens and an empty string
        // otherwise. The screen and window are captured by value because sendOf's parameters are
        // gone by the time the sender runs.
        return [&, screen, window](const std::string& line) { toProcess += sending.TurnTo(screen, window) + line; };
    };
    ChannelBrowser primary(sendOf(0, 100), true);
    ChannelBrowser second(sendOf(1, 200), true);
    primary.Navigate("http://a/");
    second.SetPageSoundMuted(true);
    second.Navigate("http://b/");
    primary.Navigate("http://c/");
    toProcess += sending.TurnTo(1, 200) + CloseScreenLine(1);

    ShowLog logs[2];
    FakeBrowser browsers[2] { FakeBrowser(logs[0]), FakeBrowser(logs[1]) };
    BrowserSwitches switches;
    std::vector<std::string> windows;
    std::vector<size_t> closed;
    // The four handlers take the alive answer, a screen's window, a closed screen and any other
    // line, in that order. The receiver gets slices of five bytes, so it has to keep both the
    // unfinished line and the current screen between calls.
    ChannelReceiver process({ {},
                              [&](size_t screen, WindowHandle window) {
                                  windows.push_back(std::to_string(screen) + " in " + std::to_string(window));
                              },
                              [&](size_t screen) { closed.push_back(screen); },
                              [&](size_t screen, const std::string& line) {
                                  EXPECT_TRUE(ApplyShowRequest(line, browsers[screen], switches)) << line;
                              } });
    // The bytes come as the pipe gives them, a few at a time.
    for (size_t at = 0; at < toProcess.size(); at += 5)
        process.Receive(std::string_view(toProcess).substr(at, 5));
    EXPECT_EQ(logs[0].navigations, (std::vector<std::string> { "http://a/", "http://c/" }));
    EXPECT_EQ(logs[1].navigations, std::vector<std::string> { "http://b/" });
    EXPECT_TRUE(logs[1].muted);
    EXPECT_FALSE(logs[0].muted);
    // Four turns for five messages: the mute and the navigation of screen 1 follow each other and
    // share one. Screens 0 and 1 are each announced twice, so the window handler must cope with a
    // window it already knows.
    EXPECT_EQ(windows, (std::vector<std::string> { "0 in 100", "1 in 200", "0 in 100", "1 in 200" }));
    EXPECT_EQ(closed, std::vector<size_t> { 1 });

    // A new process hears of each screen's window before that screen's setup.
    sending.StartAgain();
    EXPECT_EQ(sending.TurnTo(0, 100), "screen 0 100\n");
    // The channel is already turned to screen 0, so no second line is needed.
    EXPECT_EQ(sending.TurnTo(0, 100), "");

    std::string toShow;
    // Reports carry no window, so TurnTo is called with the screen alone, and this direction keeps
    // track of its current screen separately.
    ChannelScreens reporting;
    BrowserSwitches reportingSwitches;
    const auto reportsOf = [&](size_t screen) {
        return ReportingBrowserEvents(
            [&, screen](const std::string& line) { toShow += reporting.TurnTo(screen) + line; }, reportingSwitches, {});
    };
    const BrowserEvents fromFirst = reportsOf(0);
    const BrowserEvents fromSecond = reportsOf(1);
    fromSecond.OnDocumentComplete();
    fromFirst.OnTitleChange("first");
    fromSecond.OnNavigateError();

    std::vector<std::string> heard;
    int answers = 0;
    ChannelReceiver show({ [&] { ++answers; },
                           {},
                           {},
                           [&](size_t screen, const std::string& line) {
                               // The handlers refer to the local name, so they may run only during
                               // this call; DeliverBrowserReport has to call them before it
                               // returns.
                               BrowserEvents events;
                               const std::string name = std::to_string(screen);
                               events.OnDocumentComplete = [&] { heard.push_back(name + " complete"); };
                               events.OnTitleChange = [&](const std::string& text) {
                                   heard.push_back(name + " title " + text);
                               };
                               events.OnNavigateError = [&] { heard.push_back(name + " failed"); };
                               DeliverBrowserReport(line, events);
                           } });
    // The alive answer belongs to no screen. It is counted by its own handler and adds nothing to
    // the list of reports.
    show.Receive(toShow + AliveAnswerLine());
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(heard, (std::vector<std::string> { "1 complete", "0 title first", "1 failed" }));
}
