/*
 * Drives a WebShow by calling its form, timer, browser and input handlers directly, and compares
 * the logged calls, page requests and state with what the settings ask for. Time is a count of
 * Timer1Timer calls, ten to a second of the settings, and a page is left on the tick that goes
 * past its limit: 5 seconds end on tick 51. A page first loads and then, after
 * IE1DocumentComplete, is displayed, with a separate limit for each. Closing by input runs through
 * the password check to the view's CloseForm, whose hook calls FormClose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "core/show/ShowFakes.h"
#include "core/show/WebShow.h"

using namespace websaver;
using namespace websaver::testing_fakes;

namespace {

// The show works on the fixture's own settings, state and page options, so a test may change them
// while the show runs. m_show comes last among the members: its initialiser reads those above it,
// and it is destroyed first, while the log its browser writes to still exists.
class WebShowTest : public ::testing::Test {
protected:
    explicit WebShowTest(PageChange pageChange = PageChange::AsLoaded) : m_pageChange(pageChange) {
        ApplySettingDefaults(m_settings, "/");
        m_settings.WebRandom = false;
        m_view.onClose = [this] { m_show.FormClose(); };
    }

    // Ticks until the next navigation; returns how many ticks that took.
    int TicksUntilNavigation(int limit = 10000) {
        const size_t before = m_log.navigations.size();
        for (int tick = 1; tick <= limit; ++tick) {
            m_show.Timer1Timer();
            if (m_log.navigations.size() > before)
                return tick;
        }
        return -1;
    }
    // Runs the cycle, each page completing at once, until count pages have been asked for.
    std::vector<std::string> Navigations(size_t count) {
        // The result is the whole log since it was last cleared, not count new pages: with four
        // pages logged, a call with 6 asks for two more. The loop also ends when no page comes
        // within the tick limit, so the result can be shorter than count.
        while (m_log.navigations.size() < count && TicksUntilNavigation() > 0)
            m_show.IE1DocumentComplete();
        return m_log.navigations;
    }
    void Key(uint32_t code, ShowMessageKind kind = ShowMessageKind::KeyDown) { Send({ kind, code }); }
    bool Send(ShowMessage message) {
        bool handled = false;
        m_show.ApplicationEvents1Message(message, handled);
        return handled;
    }
    size_t Closes() const { return std::count(m_log.calls.begin(), m_log.calls.end(), "close"); }

    TSaverSetting m_settings;
    ShowState m_state;
    ShowLog m_log;
    FakeShowView m_view { m_log };
    FakeShowMusic m_music { m_log };
    FakeShowGuards m_guards { m_log };
    bool m_browserFails { false };
    PageChange m_pageChange;
    PageOptionsByAddress m_pageOptions;
    int32_t m_hour { 12 };
    WebShow m_show { m_settings,
                     m_state,
                     m_view,
                     [this](size_t) -> std::unique_ptr<ShowBrowser> {
                         // Read when the show makes its browser in FormShow, so a test can set the
                         // flag after the fixture has built m_show.
                         if (m_browserFails)
                             throw std::runtime_error("no browser engine");
                         return std::make_unique<FakeBrowser>(m_log);
                     },
                     m_music,
                     m_guards,
                     OwnShowOptions { m_pageChange, &m_pageOptions, [this] { return m_hour; } } };
};

// The page change is handed to the show while the base class builds m_show, so it has to be passed
// to the base constructor; setting it in this body would come too late.
class SeamlessWebShowTest : public WebShowTest {
protected:
    SeamlessWebShowTest() : WebShowTest(PageChange::Seamless) {}
};

using Pages = std::vector<std::string>;

} // namespace

TEST_F(WebShowTest, FormShowRunsItsStepsInOrder) {
    m_settings.WebShowStatus = false;
    m_show.FormShow();
    // The cursor suffix appears because ShowCursor is off; the second show below runs with it on
    // and the suffix is gone. The page timer starts last, so no tick comes before the other steps
    // are done.
    EXPECT_EQ(m_log.calls, (Pages { "music start", "status bar hidden", "running on cursor", "tick on" }));
    EXPECT_EQ(m_state.ExitCountdown, 6);
    EXPECT_EQ(m_state.DisplayTicks, -1);
    EXPECT_EQ(m_log.downloadWords.size(), 10u);

    m_log.calls.clear();
    m_settings.ShowCursor = true;
    m_settings.WebShowStatus = true;
    WebShow another(
        m_settings, m_state, m_view, [this](size_t) { return std::make_unique<FakeBrowser>(m_log); }, m_music,
        m_guards);
    another.FormShow();
    EXPECT_EQ(m_log.calls, (Pages { "music start", "status bar shown", "running on", "tick on" }));
}

TEST_F(WebShowTest, ABrowserThatCannotBeCreatedLeavesABlackFormThatInputStillEnds) {
    m_browserFails = true;
    m_show.FormShow();
    // This is the whole log: without a browser, neither the music nor the page timer starts and
    // the saver is not marked as running. The tolerance for mouse moves is set all the same.
    EXPECT_EQ(m_log.calls,
              (Pages { "message Error: Creating Web Explorer failed, Please use Windows 98/ME or Windows 2000/XP." }));
    EXPECT_EQ(m_state.ExitCountdown, 6);
    EXPECT_FALSE(m_view.timerEnabled);
    Key('A');
    EXPECT_EQ(Closes(), 1u);
    // The close skips the missing browser and runs the rest.
    EXPECT_EQ(std::count(m_log.calls.begin(), m_log.calls.end(), "browser freed"), 0);
    EXPECT_EQ(m_log.calls.back(), "hide");
}

TEST_F(WebShowTest, TheCycleCountsTicksAsTheSettingsSay) {
    m_settings.WebList = { "a", "b" };
    m_show.FormShow();
    EXPECT_EQ(TicksUntilNavigation(), 1); // the first tick asks for the first page
    EXPECT_EQ(m_log.navigations, (Pages { "a" }));

    // A page that never completes is left at the 151st tick after its navigation.
    EXPECT_EQ(TicksUntilNavigation(), 151);
    EXPECT_EQ(m_log.navigations.back(), "b");

    // Loading time is not display time: the next page comes at the 101st tick after completion.
    for (int i = 0; i < 30; ++i)
        m_show.Timer1Timer();
    m_show.IE1DocumentComplete();
    EXPECT_EQ(m_state.DisplayTicks, 0);
    // The display limit is 100 ticks, and the tick after them moves on. The 30 ticks spent loading
    // are not taken off.
    EXPECT_EQ(TicksUntilNavigation(), 101);

    // A late document-complete while displaying changes nothing.
    m_show.IE1DocumentComplete();
    for (int i = 0; i < 50; ++i)
        m_show.Timer1Timer();
    m_show.IE1DocumentComplete();
    // Had the second report set the count back to 0, a page that reports completion repeatedly
    // would never reach its limit.
    EXPECT_EQ(m_state.DisplayTicks, 50);
    EXPECT_EQ(m_state.PageLoading, 0);
}

TEST_F(WebShowTest, IntervalsOfZeroOrLess) {
    m_settings.WebList = { "a", "b" };
    m_settings.WebInterval = -5;
    m_settings.WebMaxInterval = 0;
    m_show.FormShow();
    m_show.Timer1Timer();
    // The first tick counts 1, which is already past a limit of 0 and past a negative one, so such
    // settings give a page a single tick rather than stopping the show.
    EXPECT_EQ(TicksUntilNavigation(), 1); // still loading: every tick moves on
    m_show.IE1DocumentComplete();
    EXPECT_EQ(TicksUntilNavigation(), 1); // displayed: the first tick moves on
}

TEST_F(WebShowTest, OrderModeFollowsTheFirstEqualEntryIgnoringCase) {
    struct Case {
        Pages list;
        Pages expected;
    };
    // The next page is found by looking up the current one from the top of the list. With A, B, A,
    // C the second A is matched to the first, so B follows again and C is never reached. In a, A,
    // X the entry A matches a, is followed by itself, and X never comes.
    const Case cases[] = {
        { { "a" }, { "a", "a", "a" } },
        { { "A", "B", "A", "C" }, { "A", "B", "A", "B", "A" } },
        { { "a", "A", "X" }, { "a", "A", "A", "A" } },
        { { "x", "y", "z" }, { "x", "y", "z", "x" } },
    };
    for (const Case& c : cases) {
        m_log.navigations.clear();
        // A fresh state forgets the current page, which would otherwise decide where the next list
        // starts.
        m_state = ShowState();
        m_settings.WebList = c.list;
        m_show.FormShow();
        EXPECT_EQ(Navigations(c.expected.size()), c.expected);
    }
}

TEST_F(WebShowTest, ShuffleNeverRepeatsAPageExactlyButComparesCase) {
    m_settings.WebRandom = true;
    m_settings.WebList = { "a", "b" };
    m_show.FormShow();
    Pages pages = Navigations(40);
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_NE(pages[i], pages[i - 1]);

    m_log.navigations.clear();
    // Two entries that differ in case alone count as different pages here, unlike in order mode,
    // so p and P have to alternate through all 40.
    m_settings.WebList = { "p", "P" };
    pages = Navigations(40);
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_NE(pages[i], pages[i - 1]);

    m_log.navigations.clear();
    m_settings.WebList = { "only" };
    EXPECT_EQ(Navigations(3), (Pages { "only", "only", "only" }));

    // Every entry equal to the current page: the draw still ends.
    m_log.navigations.clear();
    m_settings.WebList = { "same", "same", "same" };
    // Starting on the repeated page means that no draw can find a different one; a draw that kept
    // trying until it did would never return.
    m_state.CurrentPage = "same";
    EXPECT_EQ(Navigations(3), (Pages { "same", "same", "same" }));
}

TEST_F(WebShowTest, AnEmptyListNeverNavigates) {
    m_show.FormShow();
    for (int i = 0; i < 500; ++i)
        m_show.Timer1Timer();
    EXPECT_TRUE(m_log.navigations.empty());
    EXPECT_EQ(m_state.DisplayTicks, -1);
    EXPECT_EQ(m_state.PageLoading, 0);
}

TEST_F(WebShowTest, BrowserEvents) {
    m_show.FormShow();
    bool cancel = false;
    m_show.IE1NewWindow2(cancel);
    EXPECT_TRUE(cancel);
    m_settings.WebStopPopup = false;
    cancel = false;
    m_show.IE1NewWindow2(cancel);
    EXPECT_FALSE(cancel);

    m_show.IE1ShowDialog(77);
    EXPECT_EQ(m_log.calls.back(), "close dialog 77");
    m_show.IE1StatusTextChange("Loading \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(m_view.statusText, "Loading \xC3\xA9t\xC3\xA9");

    m_settings.WebList = { "a", "b" };
    m_show.Timer1Timer();
    // A dead renderer during loading moves the show on at once: b is asked for with no further
    // tick.
    m_show.IE1RenderProcessGone();
    EXPECT_EQ(m_log.navigations, (Pages { "a", "b" }));
}

TEST_F(WebShowTest, WhichInputEndsTheShow) {
    enum Setting { MouseMove, MousePress, Keyboard, ShowCursor, OnlyEsc };
    struct Case {
        const char* description;
        std::vector<Setting> on;
        ShowMessage message;
        bool closes;
        bool handled;
    };
    const ShowMessage esc { ShowMessageKind::KeyDown, EscapeKeyCode };
    const ShowMessage key { ShowMessageKind::KeyDown, 'Q' };
    const ShowMessage altKey { ShowMessageKind::SystemKeyDown, 'F' };
    const ShowMessage left { ShowMessageKind::LeftButtonDown, 0 };
    const ShowMessage right { ShowMessageKind::RightButtonDown, 0 };
    const ShowMessage other { ShowMessageKind::Other, 0 };
    const ShowMessage screensaver { ShowMessageKind::SystemCommand, ScreenSaveCommand };
    const ShowMessage otherCommand { ShowMessageKind::SystemCommand, 0xF060 };
    // OnlyEsc overrules Keyboard and MousePress, and ShowCursor lets keys end the show but not
    // clicks, even with MousePress on. A press that ends the show is reported as handled, a key is
    // not. The screensaver request is handled without closing anything.
    const Case cases[] = {
        { "Esc with only-Esc", { OnlyEsc, Keyboard, MousePress }, esc, true, false },
        { "other key with only-Esc", { OnlyEsc, Keyboard }, key, false, false },
        { "click with only-Esc", { OnlyEsc, MousePress }, left, false, false },
        { "any key with the cursor shown", { ShowCursor }, key, true, false },
        { "click with the cursor shown", { ShowCursor, MousePress }, left, false, false },
        { "key with keyboard on", { Keyboard }, key, true, false },
        { "Alt key with keyboard on", { Keyboard }, altKey, true, false },
        { "key with keyboard off", { MousePress }, key, false, false },
        { "left press", { MousePress }, left, true, true },
        { "right press", { MousePress }, right, true, true },
        { "press with press off", { Keyboard }, left, false, false },
        { "middle button and others", { MousePress, Keyboard, MouseMove }, other, false, false },
        { "screensaver request with everything off", {}, screensaver, false, true },
        { "another system command", {}, otherCommand, false, false },
        { "nothing on", {}, key, false, false },
    };
    for (const Case& c : cases) {
        m_settings.MouseMove = m_settings.MousePress = m_settings.KeyboardPress = m_settings.ShowCursor =
            m_settings.OnlyEscKeyExit = false;
        for (Setting s : c.on) {
            (s == MouseMove    ? m_settings.MouseMove
             : s == MousePress ? m_settings.MousePress
             : s == Keyboard   ? m_settings.KeyboardPress
             : s == ShowCursor ? m_settings.ShowCursor
                               : m_settings.OnlyEscKeyExit) = true;
        }
        m_log.calls.clear();
        // A case that closed the show has left the form hidden, and a hidden form takes no input,
        // so a later case that should close would fail without this.
        m_view.visible = true;
        EXPECT_EQ(Send(c.message), c.handled) << c.description;
        EXPECT_EQ(Closes(), c.closes ? 1u : 0u) << c.description;
    }
}

TEST_F(WebShowTest, TheSeventhMouseMoveWithinABeatEnds) {
    m_settings.MouseMove = true;
    m_settings.MousePress = m_settings.KeyboardPress = false;
    m_show.FormShow();
    const ShowMessage move { ShowMessageKind::MouseMove, 0 };
    // Six moves use up the tolerance of 6, and a seventh would ask for the password. The beat
    // between the two runs restores it, so twelve moves in all do not end the show.
    for (int i = 0; i < 6; ++i)
        Send(move);
    m_show.MouseTimerTimer(); // a beat sets the tolerance back
    for (int i = 0; i < 6; ++i)
        Send(move);
    EXPECT_EQ(Closes(), 0u);
    m_guards.passwordAnswer = false;
    Send(move);
    EXPECT_EQ(Closes(), 0u);
    EXPECT_EQ(m_state.ExitCountdown, 6); // a refused password starts the tolerance again
    for (int i = 0; i < 6; ++i)
        Send(move);
    m_guards.passwordAnswer = true;
    Send(move);
    EXPECT_EQ(Closes(), 1u);
}

// A password check that breaks never opens the show: it stays until a check says yes.
TEST_F(WebShowTest, APasswordCheckThatThrowsKeepsTheShow) {
    m_settings.WebList = { "a" };
    m_show.FormShow();
    m_guards.duringCheck = [] { throw std::runtime_error("the check broke"); };
    Key('A');
    EXPECT_EQ(Closes(), 0u);
    m_guards.duringCheck = nullptr;
    for (int i = 0; i < 3; ++i)
        m_show.Timer1Timer();
    // This key ends the show because the broken check no longer counts as under way; if it did,
    // input would be ignored for good. The three ticks before it leave time to pass, since keys
    // right after a refusal are dropped.
    Key('A');
    EXPECT_EQ(Closes(), 1u);
}

TEST_F(WebShowTest, NothingCountsWhileHiddenOrWhileThePasswordIsAsked) {
    m_show.FormShow();
    m_view.visible = false;
    Key('A');
    EXPECT_EQ(Closes(), 0u);
    m_view.visible = true;

    m_guards.passwordAnswer = false;
    int keysDuringCheck = 0;
    m_guards.duringCheck = [&] {
        ++keysDuringCheck;
        // This call comes from inside the first check. Were it to open a check of its own, the
        // hook would run again and call itself without end, so the count of 1 also shows that the
        // key was dropped.
        Key('B'); // typed into the password dialog
    };
    Key('A');
    EXPECT_EQ(keysDuringCheck, 1);
    EXPECT_EQ(std::count_if(m_log.calls.begin(), m_log.calls.end(),
                            [](const std::string& call) { return call.rfind("password", 0) == 0; }),
              1);
    EXPECT_EQ(m_log.calls.back(), "password 4242 hidden");
}

// Another program's request to close the window is input like a key: it passes the password check, and a
// request that comes while the check is under way opens no second one.
TEST_F(WebShowTest, ACloseRequestFromOutsidePassesThePasswordCheck) {
    m_show.FormShow();
    m_guards.passwordAnswer = false;
    int requestsDuringCheck = 0;
    m_guards.duringCheck = [&] {
        ++requestsDuringCheck;
        m_show.CloseRequestedFromOutside();
    };
    m_show.CloseRequestedFromOutside();
    EXPECT_EQ(requestsDuringCheck, 1);
    EXPECT_EQ(Closes(), 0u);

    m_guards.passwordAnswer = true;
    m_guards.duringCheck = nullptr;
    // No tick has passed since the refusal. A request from outside is put to the password check at
    // once, while keys have to wait a few ticks.
    m_show.CloseRequestedFromOutside();
    EXPECT_EQ(Closes(), 1u);
}

// Keys queued while the password dialog closed do not open it again; a key a moment later does.
TEST_F(WebShowTest, KeysRightAfterARefusedPasswordDoNotAskAgain) {
    m_settings.WebList = { "a" };
    m_show.FormShow();
    m_guards.passwordAnswer = false;
    Key('A');
    Key('B');
    Key('C');
    const auto asked = [&] {
        return std::count_if(m_log.calls.begin(), m_log.calls.end(),
                             [](const std::string& call) { return call.rfind("password", 0) == 0; });
    };
    EXPECT_EQ(asked(), 1);
    // These ticks end the pause that the refusal began. B and C were dropped in it and not kept
    // for later, so the second question is D's.
    for (int i = 0; i < 3; ++i)
        m_show.Timer1Timer();
    Key('D');
    EXPECT_EQ(asked(), 2);
}

TEST_F(WebShowTest, ClosingRunsInOrderAndShowsTheMessageLast) {
    m_settings.WebList = { "a" };
    m_settings.nagText = "Thank you$$for watching$$$end";
    m_show.FormShow();
    m_show.Timer1Timer();
    m_log.calls.clear();
    Key('A');
    // The close entry precedes the clean-up because the view logs it before FormClose runs. The
    // tick goes off before the browser is freed, so no tick can reach a browser that is gone, and
    // the message waits until the form is hidden.
    EXPECT_EQ(m_log.calls,
              (Pages { "password 4242 hidden", "close", "running off cursor", "tick off", "music clear", "music stop",
                       "browser freed", "hide", "message Information: Thank you\r\nfor watching\r\n$end" }));
    EXPECT_EQ(m_show.IE1(), nullptr);
}

TEST_F(WebShowTest, AHostedShowEndsWithoutItsClosingMessage) {
    m_guards.hosted = true;
    m_settings.WebList = { "a" };
    m_settings.nagText = "Thank you";
    m_show.FormShow();
    // Called directly, with no input or password, so that the guards' answer to
    // MayShowClosingMessage is what holds the message back.
    m_show.FormClose();
    EXPECT_EQ(std::count_if(m_log.calls.begin(), m_log.calls.end(),
                            [](const std::string& call) { return call.rfind("message", 0) == 0; }),
              0);
    EXPECT_EQ(m_log.calls.back(), "hide");
}

// A session that goes away ends the show at once: no password, no message waiting for an OK.
TEST_F(WebShowTest, ATerminationRequestEndsTheShowWithoutItsClosingMessage) {
    m_settings.WebList = { "a" };
    m_settings.nagText = "Thank you";
    m_show.FormShow();
    m_log.calls.clear();
    m_show.TerminationRequested();
    EXPECT_EQ(m_log.calls, (Pages { "close", "running off cursor", "tick off", "music clear", "music stop",
                                    "browser freed", "hide" }));
}

TEST(ClosingMessageText, DollarPairsBecomeLineBreaks) {
    EXPECT_EQ(ClosingMessageText("a$$b"), "a\r\nb");
    // Pairs are taken from the left, so of three dollars the first two become the break and the
    // third stays.
    EXPECT_EQ(ClosingMessageText("a$$$b"), "a\r\n$b");
    EXPECT_EQ(ClosingMessageText("$$$$"), "\r\n\r\n");
    EXPECT_EQ(ClosingMessageText("$"), "$");
    EXPECT_EQ(ClosingMessageText("plain"), "plain");
}

// A page that fails is passed over at once, and comes round again in its turn; the show never waits on it.
TEST_F(SeamlessWebShowTest, AFailedPageIsPassedOverAtOnce) {
    m_settings.WebList = { "a", "b", "c" };
    m_settings.WebInterval = 5;
    m_show.FormShow();
    EXPECT_TRUE(m_log.seamless);
    EXPECT_EQ(TicksUntilNavigation(), 1);
    m_show.IE1DocumentComplete();
    EXPECT_EQ(TicksUntilNavigation(), 51);
    m_show.IE1NavigateError();
    EXPECT_EQ(m_log.navigations, (Pages { "a", "b", "c" })) << "b failed: c is asked for at once";
    EXPECT_EQ(m_view.statusText.find("Cannot load"), std::string::npos) << "page a is on the screen, and loaded";
    m_show.IE1DocumentComplete();
    EXPECT_EQ(TicksUntilNavigation(), 51);
    EXPECT_EQ(m_log.navigations.back(), "a");
    m_show.IE1DocumentComplete();
    EXPECT_EQ(TicksUntilNavigation(), 51);
    EXPECT_EQ(m_log.navigations.back(), "b") << "the failed page is tried again in its turn";
}

// With no network every page fails: the show tries each once, then waits a display time before it tries
// again, and takes the pages up again when they load.
TEST_F(SeamlessWebShowTest, WhenEveryPageFailsItTriesAgainADisplayTimeLater) {
    m_settings.WebList = { "a", "b" };
    m_settings.WebInterval = 3;
    m_show.FormShow();
    EXPECT_EQ(TicksUntilNavigation(), 1);
    m_show.IE1NavigateError();
    m_show.IE1NavigateError();
    EXPECT_EQ(m_log.navigations, (Pages { "a", "b" }));
    EXPECT_EQ(m_view.statusText, "Cannot load b") << "with no page on the screen, the status bar says why";
    // The wait of 3 seconds, 30 ticks and one more, starts at the second failure, when the whole
    // list has failed; without it the failures would chase each other with no pause.
    EXPECT_EQ(TicksUntilNavigation(), 31);
    m_show.IE1NavigateError();
    m_show.IE1NavigateError();
    EXPECT_EQ(TicksUntilNavigation(), 31);
    m_show.IE1DocumentComplete();
    EXPECT_EQ(TicksUntilNavigation(), 31);
    EXPECT_EQ(m_log.navigations, (Pages { "a", "b", "a", "b", "a", "b" }));
}

// Shown as loaded, as the show was made, a failure changes nothing: the page keeps its time.
TEST_F(WebShowTest, AsLoadedAFailedPageKeepsItsTime) {
    m_settings.WebList = { "a", "b" };
    m_settings.WebInterval = 2;
    m_show.FormShow();
    EXPECT_FALSE(m_log.seamless);
    EXPECT_EQ(TicksUntilNavigation(), 1);
    m_show.IE1NavigateError();
    m_show.IE1DocumentComplete();
    EXPECT_EQ(m_log.navigations, (Pages { "a" }));
    EXPECT_EQ(TicksUntilNavigation(), 21);
}

// A page's own display time replaces WebInterval for it; 0 keeps it on the screen.
TEST_F(WebShowTest, EachPageStaysItsOwnTime) {
    m_settings.WebList = { "a", "b", "c" };
    m_settings.WebInterval = 5;
    m_pageOptions["a"].displaySeconds = 3;
    m_pageOptions["c"].displaySeconds = 0;
    m_show.FormShow();
    EXPECT_EQ(TicksUntilNavigation(), 1);
    m_show.IE1DocumentComplete();
    EXPECT_EQ(TicksUntilNavigation(), 31);
    m_show.IE1DocumentComplete();
    EXPECT_EQ(TicksUntilNavigation(), 51);
    m_show.IE1DocumentComplete();
    EXPECT_EQ(TicksUntilNavigation(2000), -1) << "a page with a time of 0 stays";
    EXPECT_EQ(m_log.navigations, (Pages { "a", "b", "c" }));
}

// A page is shown only in its hours, in order and at random; while it is no page's hour, the show asks for
// nothing and looks again a display time later.
TEST_F(WebShowTest, APageIsShownOnlyInItsHours) {
    m_settings.WebList = { "a", "b", "c" };
    m_settings.WebInterval = 1;
    m_pageOptions["a"].hours = std::pair { 8, 18 };
    // These hours run over midnight: b may be shown at 23 and at 3, but not at 7 or 12.
    m_pageOptions["b"].hours = std::pair { 22, 6 };
    m_pageOptions["c"].hours = std::pair { 9, 10 };
    m_show.FormShow();
    m_hour = 12;
    EXPECT_EQ(Navigations(4), (Pages { "a", "a", "a", "a" }));
    m_hour = 23;
    EXPECT_EQ(Navigations(6), (Pages { "a", "a", "a", "a", "b", "b" }));
    m_hour = 7;
    const size_t before = m_log.navigations.size();
    EXPECT_EQ(TicksUntilNavigation(100), -1) << "no page is to be shown at 7";
    // Of the starts at 8, 22 and 9, the first to come after 7 is named.
    EXPECT_EQ(m_view.statusText, "No page is shown until 08:00");
    m_hour = 9;
    EXPECT_GT(TicksUntilNavigation(), 0);
    EXPECT_EQ(m_log.navigations.size(), before + 1);
    // The hours of a include 9 as well, but the order goes on from b, the last page shown, to c.
    EXPECT_EQ(m_log.navigations.back(), "c");

    m_settings.WebRandom = true;
    m_hour = 3;
    for (int i = 0; i < 5; ++i) {
        m_show.IE1DocumentComplete();
        ASSERT_GT(TicksUntilNavigation(), 0);
        EXPECT_EQ(m_log.navigations.back(), "b");
    }
}

// The browser hears how each page looks before it is asked for it.
TEST_F(WebShowTest, EachPageLooksAsItsOptionsSay) {
    m_settings.WebList = { "a", "b" };
    m_pageOptions["a"].zoomPercent = 150;
    m_pageOptions["a"].hiddenElements = "#cookies, .banner";
    m_show.FormShow();
    EXPECT_EQ(Navigations(3), (Pages { "a", "b", "a" }));
    // Page b has no options, yet its look is sent too, as 100 with nothing hidden; otherwise the
    // zoom of a would stay on it.
    EXPECT_EQ(m_log.pageRequests,
              (std::vector<std::string> { "look 150 #cookies, .banner", "scroll 0 0", "go a", "look 100 ", "scroll 0 0",
                                          "go b", "look 150 #cookies, .banner", "scroll 0 0", "go a" }));
}

// A page that scrolls hears its speed, or its display time to fit, before it is asked for.
TEST_F(WebShowTest, APageScrollsAtItsSpeedOrOverItsTime) {
    m_settings.WebList = { "a", "b", "c" };
    m_settings.WebInterval = 20;
    m_pageOptions["a"].scroll = 40;
    m_pageOptions["b"].scroll = ScrollToFit;
    m_pageOptions["c"].scroll = ScrollToFit;
    m_pageOptions["c"].displaySeconds = 0;
    m_show.FormShow();
    Navigations(3);
    // The first number is a speed and the second a time to fit. Page a has its speed of 40, b fits
    // its 20 seconds, and c has no end to fit to and so gets a speed.
    EXPECT_EQ(m_log.pageRequests,
              (std::vector<std::string> { "look 100 ", "scroll 40 0", "go a", "look 100 ", "scroll 0 20", "go b",
                                          "look 100 ", "scroll 40 0", "go c" }))
        << "a page that stays for good scrolls at a speed of its own";
}

// A page that stays beyond its reload time is asked for again every reload time, without its time starting
// over; it never reloads as its time ends.
TEST_F(WebShowTest, APageIsLoadedAgainEveryReloadTimeWhileItStays) {
    m_settings.WebList = { "a", "b" };
    m_pageOptions["a"].reloadSeconds = 5;
    m_pageOptions["a"].displaySeconds = 12;
    m_pageOptions["b"].reloadSeconds = 5;
    m_pageOptions["b"].displaySeconds = 10;
    m_show.FormShow();
    EXPECT_GT(TicksUntilNavigation(), 0);
    m_show.IE1DocumentComplete();
    std::vector<int> ticks;
    for (int round = 0; round < 3; ++round) {
        ticks.push_back(TicksUntilNavigation());
        m_show.IE1DocumentComplete();
    }
    // Page a stays 120 ticks and reloads at 50 and 100; 21 ticks later, at 121, its time is over.
    // Had a reload restarted the time, a would never give way to b.
    EXPECT_EQ(ticks, (std::vector<int> { 50, 50, 21 }));
    EXPECT_EQ(m_log.navigations, (Pages { "a", "a", "a", "b" }));
    // In this loop no completion follows the reload, and the time still runs on. A second reload
    // of b would fall on tick 100, just where its 10 seconds end, and is left out: the show moves
    // on at tick 101, 51 after the first reload.
    ticks.clear();
    for (int round = 0; round < 2; ++round)
        ticks.push_back(TicksUntilNavigation());
    EXPECT_EQ(ticks, (std::vector<int> { 50, 51 })) << "b reloads once within its 10 seconds";
    EXPECT_EQ(m_log.navigations, (Pages { "a", "a", "a", "b", "b", "a" }));
}
