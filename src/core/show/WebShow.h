#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/app/ShowGuards.h"
#include "core/music/ShowMusic.h"
#include "core/settings/PageOptions.h"
#include "core/settings/SaverSetting.h"
#include "core/settings/ScreenMode.h"
#include "core/show/PageCycle.h"
#include "core/show/RemotePageSource.h"
#include "core/show/ShowBrowser.h"
#include "core/show/ShowState.h"
#include "core/show/ShowView.h"

namespace websaver {

// The show form's measures, the same on every system: its two timers and the status bar under the page.
constexpr int Timer1IntervalMilliseconds = 100;
constexpr int MouseTimerIntervalMilliseconds = 2000;
constexpr int StatusBarHeight = 19;

// What the show takes beyond the maker's settings: the saver's own options.
struct OwnShowOptions {
    PageChange pageChange { PageChange::AsLoaded };
    // Options of pages of their own: display time, zoom, hidden elements, hours.
    const PageOptionsByAddress* pageOptions { nullptr };
    // The hour of the day, 0 to 23; the system's clock when empty.
    std::function<int32_t()> hourNow;
    ScreenMode screens { ScreenMode::Primary };
    // A list of pages kept elsewhere, which the show takes as it comes; none when null.
    RemotePageSource* pagesFrom { nullptr };
    // The pages' sound is muted on every screen: another show plays it.
    bool pageSoundMuted { false };
};

// The rules of the full-screen web show: the page cycle on the 100 ms tick, the browser's events, the
// exit on input and the closing order. The Qt form turns its events into these calls.
class WebShow {
public:
    WebShow(const TSaverSetting& settings, ShowState& state, ShowView& view, BrowserFactory createBrowser,
            ShowMusic& music, ShowGuards& guards, OwnShowOptions own = {});

    void FormShow();
    // The screens that the form has now, the primary one first: in the modes with a browser on each screen,
    // browsers are made for new screens and freed for screens that are gone, the last first.
    void SetScreenCount(size_t screens);
    // The engine under every browser went, and the browsers with it: each is freed, the last first, and made
    // anew, and each screen goes on with its next page.
    void RenewBrowsers();
    void Timer1Timer();
    void NextPage();
    void IE1NewWindow2(bool& cancel);
    void IE1ShowDialog(WindowHandle dialog);
    void IE1StatusTextChange(const std::string& text);
    void IE1DocumentComplete();
    // The renderer of the page died: the show goes on with the next page.
    void IE1RenderProcessGone();
    // The page asked for could not be had.
    void IE1NavigateError();

    void ApplicationEvents1Message(const ShowMessage& message, bool& handled);
    void RequestClose();
    // A request to close from outside the show (another program's window-close request, a key of the
    // window manager) is input that asks the show to end: it passes the same password check as a key,
    // unless that check is already under way.
    void CloseRequestedFromOutside();
    void MouseTimerTimer();
    void FormClose();
    // The system asks the program to end (a session that goes away, a host that takes the screen back): the
    // show closes at once, without the closing message, which is for a user who ended the show.
    void TerminationRequested();

    // The events of the browser of a screen, each handed to its handler here; a title change shows as status
    // text too. Only the primary screen's texts reach the status bar.
    BrowserEvents BrowserEventHandlers(size_t screen = 0);

    // The primary screen's browser.
    ShowBrowser* IE1() const { return m_cycles.front()->Browser(0); }
    ShowBrowser* BrowserOfScreen(size_t screen) const;
    bool CheckingPassword() const { return m_checkingPassword; }

private:
    bool CreateBrowser();
    std::unique_ptr<ShowBrowser> MakeBrowser(size_t screen);
    // Gives each screen of the mode its browser, and frees those of screens that are gone.
    void ArrangeBrowsers();
    size_t BrowsersWanted() const;
    // The cycle that a screen's browser belongs to, and the browser's place in it.
    PageCycle* CycleOfScreen(size_t screen) const;
    size_t BrowserIndexOfScreen(size_t screen) const;
    void AddCycle();
    std::vector<std::string> PagesOnScreensBesides(size_t cycle) const;
    void TakeNewerPages();

    const TSaverSetting& m_settings;
    ShowState& m_state;
    ShowView& m_view;
    BrowserFactory m_createBrowser;
    ShowMusic& m_music;
    ShowGuards& m_guards;
    RemotePageSource* m_pagesFrom;
    const PageOptionsByAddress* m_ownPageOptions;
    // The saver's own pages combined with the newest list from elsewhere, once one came.
    PageList m_combinedPages;
    PageCycleRules m_rules;
    ScreenMode m_screenMode;
    bool m_pageSoundMuted;
    size_t m_screenCount { 1 };
    // One page cycle for the primary screen, which keeps the show's state; one more for each other screen when
    // each screen shows pages of its own.
    std::vector<std::unique_ptr<PageCycle>> m_cycles;
    bool m_showing { false };
    bool m_checkingPassword { false };
    bool m_terminating { false };
    // Ticks left in which keys and clicks are not taken as a request to end: what was typed and queued while
    // the password dialog closed must not open it again by itself.
    int32_t m_quietTicks { 0 };
};

// "$$" stands for a line break in the closing message, read from left to right.
std::string ClosingMessageText(const std::string& nagText);

} // namespace websaver
