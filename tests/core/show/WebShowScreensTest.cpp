#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "core/show/ShowFakes.h"
#include "core/show/WebShow.h"

using namespace websaver;
using namespace websaver::testing_fakes;

namespace {

using Pages = std::vector<std::string>;

constexpr size_t MostScreens = 4;

class WebShowScreensTest : public ::testing::Test {
protected:
    WebShowScreensTest() {
        ApplySettingDefaults(m_settings, "/");
        m_settings.WebRandom = false;
        m_settings.WebInterval = 10;
        m_view.onClose = [this] { m_show->FormClose(); };
    }

    void Start(ScreenMode mode, size_t screens, Pages pages, PageChange change = PageChange::AsLoaded) {
        m_settings.WebList = std::move(pages);
        m_show = std::make_unique<WebShow>(
            m_settings, m_state, m_view,
            [this](size_t screen) -> std::unique_ptr<ShowBrowser> {
                if (screen == m_failingScreen)
                    throw std::runtime_error("no browser engine for this screen");
                m_events[screen] = m_show->BrowserEventHandlers(screen);
                return std::make_unique<FakeBrowser>(
                    m_screens[screen], [this, screen] { m_freed.push_back("screen " + std::to_string(screen)); });
            },
            m_music, m_guards, OwnShowOptions { change, &m_pageOptions, [] { return 12; }, mode });
        m_show->SetScreenCount(screens);
        m_show->FormShow();
    }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            m_show->Timer1Timer();
    }
    // As a browser reports: to the handlers that the show gave it, where it gave one.
    void Complete(size_t screen) {
        if (m_events[screen].OnDocumentComplete)
            m_events[screen].OnDocumentComplete();
    }
    const Pages& Navigations(size_t screen) const { return m_screens[screen].navigations; }
    std::string LastPage(size_t screen) const {
        const Pages& pages = Navigations(screen);
        return pages.empty() ? std::string() : pages.back();
    }
    size_t BrowsersMade() const {
        return static_cast<size_t>(std::count_if(m_screens.begin(), m_screens.end(),
                                                 [](const ShowLog& log) { return !log.downloadWords.empty(); }));
    }

    TSaverSetting m_settings;
    ShowState m_state;
    ShowLog m_log;
    FakeShowView m_view { m_log };
    FakeShowMusic m_music { m_log };
    FakeShowGuards m_guards { m_log };
    PageOptionsByAddress m_pageOptions;
    std::array<ShowLog, MostScreens> m_screens;
    std::array<BrowserEvents, MostScreens> m_events;
    std::vector<std::string> m_freed;
    size_t m_failingScreen { MostScreens };
    std::unique_ptr<WebShow> m_show;
};

} // namespace

// Each screen has a cycle of its own: the pages are dealt out, so that the screens show different pages at
// once, and each page stays its own time on its screen.
TEST_F(WebShowScreensTest, SeparateScreensAreDealtDifferentPagesEachOnItsOwnTiming) {
    Start(ScreenMode::Separate, 2, { "a", "b", "c", "d" });
    Ticks(1);
    EXPECT_EQ(LastPage(0), "a");
    EXPECT_EQ(LastPage(1), "b");
    Complete(0);
    Complete(1);
    Ticks(101);
    EXPECT_EQ(Navigations(0), (Pages { "a", "c" }));
    EXPECT_EQ(Navigations(1), (Pages { "b", "d" }));

    // A page of its own time changes on its screen alone; the other screen goes on as before.
    m_pageOptions["c"].displaySeconds = 3;
    Complete(0);
    Complete(1);
    Ticks(31);
    EXPECT_EQ(Navigations(0), (Pages { "a", "c", "a" })) << "b is on the other screen";
    EXPECT_EQ(Navigations(1), (Pages { "b", "d" }));
    Complete(0);
    Ticks(70);
    EXPECT_EQ(Navigations(1), (Pages { "b", "d", "b" }));
    EXPECT_EQ(m_state.CurrentPage, "a") << "the show's own record is the primary screen's";
}

TEST_F(WebShowScreensTest, ShuffledScreensNeverShowThePageOfAnother) {
    m_settings.WebRandom = true;
    Start(ScreenMode::Separate, 3, { "a", "b", "c", "d", "e" });
    for (int change = 0; change < 60; ++change) {
        Ticks(1);
        for (size_t screen = 0; screen < 3; ++screen)
            Complete(screen);
        const Pages now { LastPage(0), LastPage(1), LastPage(2) };
        EXPECT_NE(now[0], now[1]);
        EXPECT_NE(now[0], now[2]);
        EXPECT_NE(now[1], now[2]);
        Ticks(100);
    }
    EXPECT_GE(Navigations(2).size(), 60u);
}

// With fewer pages than screens, screens share pages rather than staying black.
TEST_F(WebShowScreensTest, AListShorterThanTheScreensIsShownOnEveryScreen) {
    Start(ScreenMode::Separate, 3, { "only" });
    Ticks(1);
    EXPECT_EQ((Pages { LastPage(0), LastPage(1), LastPage(2) }), (Pages { "only", "only", "only" }));
}

TEST_F(WebShowScreensTest, MirroredScreensChangeTogetherOnThePrimaryScreensCycle) {
    Start(ScreenMode::Mirror, 3, { "a", "b" });
    EXPECT_FALSE(m_screens[0].muted);
    EXPECT_TRUE(m_screens[1].muted) << "the pages' own sound comes from the primary screen only";
    EXPECT_TRUE(m_screens[2].muted);
    Ticks(1);
    for (size_t screen = 0; screen < 3; ++screen)
        EXPECT_EQ(Navigations(screen), (Pages { "a" })) << screen;

    // Only the primary screen's browser says when the page has loaded.
    Complete(1);
    Complete(2);
    EXPECT_EQ(m_state.PageLoading, 1);
    Complete(0);
    Ticks(101);
    for (size_t screen = 0; screen < 3; ++screen)
        EXPECT_EQ(LastPage(screen), "b") << screen;

    // A screen whose renderer died shows the page again; the others are left alone.
    m_events[2].OnRenderProcessGone();
    EXPECT_EQ(Navigations(2), (Pages { "a", "b", "b" }));
    EXPECT_EQ(Navigations(0).size(), 2u);

    // A screen that comes shows the page of the others at once; screens that go are freed, the last first.
    m_show->SetScreenCount(4);
    EXPECT_EQ(Navigations(3), (Pages { "b" }));
    m_show->SetScreenCount(2);
    EXPECT_EQ(m_freed, (Pages { "screen 3", "screen 2" }));
}

TEST_F(WebShowScreensTest, SeparateScreensThatComeAndGoDuringTheShow) {
    Start(ScreenMode::Separate, 2, { "a", "b", "c", "d" }, PageChange::Seamless);
    Ticks(1);
    EXPECT_TRUE(m_screens[1].seamless);

    m_show->SetScreenCount(3);
    EXPECT_TRUE(Navigations(2).empty());
    Ticks(1);
    EXPECT_EQ(Navigations(2), (Pages { "c" })) << "the page that no other screen shows";

    // Only the primary screen speaks in the status bar, and a screen's events drive its own cycle.
    if (m_events[1].OnStatusTextChange)
        m_events[1].OnStatusTextChange("from the second screen");
    m_events[2].OnNavigateError();
    EXPECT_EQ(m_view.statusText, "");
    EXPECT_EQ(Navigations(2), (Pages { "c", "d" }));
    EXPECT_EQ(Navigations(0), (Pages { "a" }));
    m_events[0].OnTitleChange("primary");
    EXPECT_EQ(m_view.statusText, "primary");

    m_show->SetScreenCount(1);
    EXPECT_EQ(m_freed, (Pages { "screen 2", "screen 1" }));
    Complete(0);
    Ticks(101);
    EXPECT_EQ(Navigations(0), (Pages { "a", "b" })) << "the pages of the screens gone are free again";

    m_view.CloseForm();
    EXPECT_EQ(m_freed.back(), "screen 0");
}

TEST_F(WebShowScreensTest, OnePageForAllScreensHasOneBrowserWhateverTheScreens) {
    for (const ScreenMode mode : { ScreenMode::Primary, ScreenMode::Span }) {
        m_screens = {};
        m_state = {};
        Start(mode, 3, { "a", "b" });
        Ticks(1);
        EXPECT_EQ(BrowsersMade(), 1u);
        EXPECT_EQ(Navigations(0), (Pages { "a" }));
        EXPECT_FALSE(m_screens[0].muted);
        m_show->SetScreenCount(4);
        EXPECT_EQ(BrowsersMade(), 1u);
    }
}

// A screen whose browser cannot be made stays black, without an error box over the show.
TEST_F(WebShowScreensTest, AScreenWithoutABrowserLeavesTheOthersShowing) {
    m_failingScreen = 1;
    Start(ScreenMode::Separate, 3, { "a", "b", "c" });
    Ticks(1);
    EXPECT_EQ(LastPage(0), "a");
    EXPECT_EQ(LastPage(2), "b") << "a screen without a browser holds no page";
    EXPECT_TRUE(std::none_of(m_log.calls.begin(), m_log.calls.end(),
                             [](const std::string& call) { return call.rfind("message", 0) == 0; }));
}

// The engine under every browser went: each screen's browser is made anew, the old ones freed first, the last
// first, and each screen goes on with a page; a screen whose new browser cannot be made stays black, without an
// error box over the show.
TEST_F(WebShowScreensTest, BrowsersMadeAnewShowPagesOnEveryScreen) {
    for (const ScreenMode mode : { ScreenMode::Separate, ScreenMode::Mirror }) {
        SCOPED_TRACE(mode == ScreenMode::Separate ? "separate" : "mirror");
        m_screens = {};
        m_state = {};
        m_freed.clear();
        m_failingScreen = MostScreens;
        Start(mode, 3, { "a", "b", "c", "d" });
        Ticks(1);
        for (size_t screen = 0; screen < 3; ++screen)
            Complete(screen);

        const size_t settingsOfOneBrowser = m_screens[0].downloadWords.size();
        m_show->RenewBrowsers();
        EXPECT_EQ(m_freed, (Pages { "screen 2", "screen 1", "screen 0" }));
        for (size_t screen = 0; screen < 3; ++screen) {
            EXPECT_EQ(Navigations(screen).size(), 2u) << screen;
            EXPECT_EQ(m_screens[screen].downloadWords.size(), 2 * settingsOfOneBrowser)
                << "the settings reach the new browser " << screen;
        }
        if (mode == ScreenMode::Separate) {
            Pages shown { LastPage(0), LastPage(1), LastPage(2) };
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "the screens' pages differ";
        } else {
            EXPECT_EQ(LastPage(1), LastPage(0));
            EXPECT_EQ(LastPage(2), LastPage(0));
        }

        m_failingScreen = 1;
        m_show->RenewBrowsers();
        EXPECT_EQ(Navigations(0).size(), 3u);
        if (mode == ScreenMode::Separate) {
            EXPECT_EQ(Navigations(2).size(), 3u) << "the screens beside one without a browser show on";
        }
        EXPECT_TRUE(std::none_of(m_log.calls.begin(), m_log.calls.end(),
                                 [](const std::string& call) { return call.rfind("message", 0) == 0; }));
        m_view.CloseForm();
    }
}
