/*
 * Runs a full-screen show of web pages: it makes the browsers of the screens, passes ticks and
 * browser events to the page cycles, and decides which input may end the show. FormShow starts
 * cycles, music and the page timer, and FormClose takes them down again. Between the two,
 * Timer1Timer drives the cycles, and each loading event goes back to the cycle of its screen.
 * Cycle 0 is the primary screen's, exists from construction on, and alone works on the shared
 * ShowState and the status bar. Input that may end the show goes through RequestClose, whose
 * password check must pass before the view closes the form.
 */
#include "core/show/WebShow.h"

#include <algorithm>

#include "core/show/BrowserOptions.h"
#include "platform/LocalTime.h"
#include "util/Diagnostics.h"
#include "util/TextReplace.h"

namespace websaver {

namespace {

// Mouse moves that are let pass: six bring the countdown from 6 to 0, and the seventh asks to
// close.
constexpr int32_t MouseMoveTolerance = 6;
// Counted in page ticks of 100 ms, so keys and clicks are passed over for about 0.3 seconds.
constexpr int32_t QuietTicksAfterAPasswordCheck = 3;

} // namespace

std::string ClosingMessageText(const std::string& nagText) {
    return ReplaceEvery(nagText, "$$", "\r\n");
}

// The rules keep a pointer to the settings' own page list, and the settings are held by reference,
// so both the settings and the page options handed in must outlive the show.
WebShow::WebShow(const TSaverSetting& settings, ShowState& state, ShowView& view, BrowserFactory createBrowser,
                 ShowMusic& music, ShowGuards& guards, OwnShowOptions own)
    : m_settings(settings), m_state(state), m_view(view), m_createBrowser(std::move(createBrowser)), m_music(music),
      m_guards(guards), m_pagesFrom(own.pagesFrom),
      m_ownPageOptions(own.pageOptions), m_rules { settings, own.pageChange, &settings.WebList, own.pageOptions,
                                                   own.hourNow ? std::move(own.hourNow) : LocalHourNow },
      m_screenMode(own.screens), m_pageSoundMuted(own.pageSoundMuted) {
    // IE1 and the event handlers use the front cycle without asking whether there is one.
    AddCycle();
}

// The callback captures the cycle's index, not its address. The index stays right because cycles
// are added and removed only at the back.
void WebShow::AddCycle() {
    const size_t cycle = m_cycles.size();
    PageCycle::StatusText status;
    if (cycle == 0)
        status = [this](const std::string& text) { m_view.SetStatusText(text); };
    m_cycles.push_back(std::make_unique<PageCycle>(
        m_rules, cycle == 0 ? &m_state : nullptr, [this, cycle] { return PagesOnScreensBesides(cycle); },
        std::move(status)));
}

// Cycles without a browser are left out, as nothing of theirs is on a screen. With cycles at pages
// A and B and a third without a browser, cycle 0 gets only B.
std::vector<std::string> WebShow::PagesOnScreensBesides(size_t cycle) const {
    std::vector<std::string> pages;
    for (size_t i = 0; i < m_cycles.size(); ++i) {
        const PageCycle& other = *m_cycles[i];
        if (i != cycle && other.BrowserCount() > 0 && !other.State().CurrentPage.empty())
            pages.push_back(other.State().CurrentPage);
    }
    return pages;
}

// Gives null both when the factory throws and when it returns a reason. Either way the failure is
// only logged, with screens counted from 1, and the caller decides whether the show can go on.
std::unique_ptr<ShowBrowser> WebShow::MakeBrowser(size_t screen) {
    const std::string which = "the browser of screen " + std::to_string(screen + 1);
    Made<std::unique_ptr<ShowBrowser>> made;
    try {
        made = m_createBrowser(screen);
    } catch (...) {
        DiagnoseSwallowedError("creating " + which);
        return nullptr;
    }
    if (!made) {
        Diagnose(which + " cannot be made: " + made.WhyNot());
        return nullptr;
    }
    std::unique_ptr<ShowBrowser> browser = made.Take();
    // All options are set before the browser joins a cycle, so they are in place before the cycle
    // asks it for a page.
    ApplyBrowserOptions(m_settings, *browser);
    browser->SetSeamlessPageChange(m_rules.pageChange == PageChange::Seamless);
    browser->SetPopupsStopped(m_settings.WebStopPopup);
    // The pages' own sound comes from the primary screen only, the music from the show.
    if (screen > 0 || m_pageSoundMuted)
        browser->SetPageSoundMuted(true);
    return browser;
}

// Does nothing when the primary browser exists already. This is the one browser whose failure the
// user is told of, because the show cannot start without it.
bool WebShow::CreateBrowser() {
    PageCycle& primary = *m_cycles.front();
    if (primary.BrowserCount() > 0)
        return true;
    if (auto browser = MakeBrowser(0)) {
        primary.AddBrowser(std::move(browser));
        return true;
    }
    m_view.ShowErrorMessage("Error", "Creating Web Explorer failed, Please use Windows 98/ME or Windows 2000/XP.");
    return false;
}

size_t WebShow::BrowsersWanted() const {
    const bool browserOnEachScreen = m_screenMode == ScreenMode::Separate || m_screenMode == ScreenMode::Mirror;
    return browserOnEachScreen ? m_screenCount : 1;
}

// A screen whose browser cannot be made stays black; the others show on.
void WebShow::ArrangeBrowsers() {
    const size_t wanted = BrowsersWanted();
    // With separate pages each screen has a cycle of its own with one browser at index 0. At least
    // one browser is always wanted, so the primary cycle is never removed.
    if (m_screenMode == ScreenMode::Separate) {
        while (m_cycles.size() > wanted)
            m_cycles.pop_back();
        while (m_cycles.size() < wanted) {
            AddCycle();
            // FormShow starts only the cycles that exist before arranging; one added here has to
            // be started here.
            m_cycles.back()->Start();
        }
        for (size_t screen = 1; screen < m_cycles.size(); ++screen) {
            // A screen whose browser failed earlier is still empty, so each new arrangement tries
            // it again.
            if (m_cycles[screen]->BrowserCount() == 0) {
                if (auto browser = MakeBrowser(screen))
                    m_cycles[screen]->AddBrowser(std::move(browser));
            }
        }
    } else {
        // Here a single cycle holds all browsers, and a browser's index in it is its screen's
        // number. The loop therefore stops at the first failure: if screen 1 failed and screen 2
        // were added, that browser would sit at index 1 and be taken for screen 1's.
        PageCycle& primary = *m_cycles.front();
        primary.KeepBrowsers(wanted);
        for (size_t screen = primary.BrowserCount(); screen < wanted; ++screen) {
            auto browser = MakeBrowser(screen);
            if (!browser)
                break;
            primary.AddBrowser(std::move(browser));
        }
    }
}

// A count of 0 is taken as 1. Before FormShow the count is only stored, and FormShow arranges the
// browsers by it.
void WebShow::SetScreenCount(size_t screens) {
    m_screenCount = std::max<size_t>(screens, 1);
    if (m_showing && IE1())
        ArrangeBrowsers();
}

void WebShow::RenewBrowsers() {
    if (!m_showing)
        return;
    // Every old browser is freed before the first new one is made.
    for (auto cycle = m_cycles.rbegin(); cycle != m_cycles.rend(); ++cycle)
        (*cycle)->KeepBrowsers(0);
    // The first browser of each cycle goes on as after its renderer's end; those that mirror the primary
    // screen's join it after, with its page.
    for (size_t cycle = 0; cycle < m_cycles.size(); ++cycle) {
        if (auto browser = MakeBrowser(m_screenMode == ScreenMode::Separate ? cycle : 0)) {
            m_cycles[cycle]->AddBrowser(std::move(browser));
            m_cycles[cycle]->RenderProcessGone(0);
        }
    }
    if (IE1())
        ArrangeBrowsers();
}

PageCycle* WebShow::CycleOfScreen(size_t screen) const {
    const size_t cycle = m_screenMode == ScreenMode::Separate ? screen : 0;
    return cycle < m_cycles.size() ? m_cycles[cycle].get() : nullptr;
}

// In Mirror mode screen 2 is browser 2 of cycle 0; in Separate mode it is browser 0 of cycle 2.
size_t WebShow::BrowserIndexOfScreen(size_t screen) const {
    return m_screenMode == ScreenMode::Mirror ? screen : 0;
}

ShowBrowser* WebShow::BrowserOfScreen(size_t screen) const {
    const PageCycle* cycle = CycleOfScreen(screen);
    return cycle ? cycle->Browser(BrowserIndexOfScreen(screen)) : nullptr;
}

BrowserEvents WebShow::BrowserEventHandlers(size_t screen) {
    if (screen == 0) {
        BrowserEvents events;
        events.OnNewWindow2 = [this](bool& cancel) { IE1NewWindow2(cancel); };
        events.OnDocumentComplete = [this] { IE1DocumentComplete(); };
        events.OnStatusTextChange = [this](const std::string& text) { IE1StatusTextChange(text); };
        events.OnTitleChange = [this](const std::string& text) { IE1StatusTextChange(text); };
        events.OnRenderProcessGone = [this] { IE1RenderProcessGone(); };
        events.OnShowDialog = [this](WindowHandle dialog) { IE1ShowDialog(dialog); };
        events.OnNavigateError = [this] { IE1NavigateError(); };
        return events;
    }
    // A screen that mirrors another follows the other's cycle and reports nothing to it but its renderer's
    // end; one with pages of its own drives its own cycle.
    const bool ownCycle = BrowserIndexOfScreen(screen) == 0;
    BrowserEvents events;
    events.OnNewWindow2 = [this](bool& cancel) { IE1NewWindow2(cancel); };
    events.OnShowDialog = [this](WindowHandle dialog) { IE1ShowDialog(dialog); };
    // The cycle is looked up when the event comes, not when the handler is made: a screen that has
    // gone takes its cycle with it, and a kept pointer would dangle.
    events.OnRenderProcessGone = [this, screen] {
        if (PageCycle* cycle = CycleOfScreen(screen))
            cycle->RenderProcessGone(BrowserIndexOfScreen(screen));
    };
    if (ownCycle) {
        events.OnDocumentComplete = [this, screen] {
            if (PageCycle* cycle = CycleOfScreen(screen))
                cycle->DocumentComplete();
        };
        events.OnNavigateError = [this, screen] {
            if (PageCycle* cycle = CycleOfScreen(screen))
                cycle->NavigateError();
        };
    }
    return events;
}

void WebShow::FormShow() {
    m_state.ExitCountdown = MouseMoveTolerance;
    // Without a primary browser nothing has been started yet: no music, no guards, no timer.
    if (!CreateBrowser())
        return;
    m_showing = true;
    for (const auto& cycle : m_cycles)
        cycle->Start();
    ArrangeBrowsers();
    m_music.StartBackgroundMusic(m_settings);
    m_view.SetStatusBarVisible(m_settings.WebShowStatus);
    m_guards.SetSaverRunning(false, !m_settings.ShowCursor);
    // The timer comes last, so that no tick reaches a cycle that has not started.
    m_view.SetPageTimerEnabled(true);
}

void WebShow::Timer1Timer() {
    if (m_quietTicks > 0)
        --m_quietTicks;
    // Newer pages are taken before the cycles tick, so a cycle that changes its page in this tick
    // already chooses from the new list.
    TakeNewerPages();
    for (size_t i = 0; i < m_cycles.size(); ++i)
        m_cycles[i]->Tick();
}

// A list that came from elsewhere takes effect as the cycles choose their next pages; the pages on the screens
// stay their time.
void WebShow::TakeNewerPages() {
    if (!m_pagesFrom)
        return;
    std::optional<PageList> newer = m_pagesFrom->TakeNewer();
    if (!newer)
        return;
    // Each list is combined with the saver's own pages afresh, not with the last result, so
    // earlier lists do not pile up.
    const PageList own { m_settings.WebList, m_ownPageOptions ? *m_ownPageOptions : PageOptionsByAddress {} };
    m_combinedPages = CombinePageLists(own, *newer, m_pagesFrom->Mode());
    m_rules.pages = &m_combinedPages.pages;
    m_rules.pageOptions = &m_combinedPages.options;
}

// Only the primary screen moves on; screens with pages of their own keep their time.
void WebShow::NextPage() {
    m_cycles.front()->NextPage();
}

void WebShow::IE1NewWindow2(bool& cancel) {
    if (m_settings.WebStopPopup)
        cancel = true;
}

void WebShow::IE1ShowDialog(WindowHandle dialog) {
    m_view.CloseDialogWindow(dialog);
}

void WebShow::IE1StatusTextChange(const std::string& text) {
    m_view.SetStatusText(text);
}

void WebShow::IE1DocumentComplete() {
    m_cycles.front()->DocumentComplete();
}

void WebShow::IE1NavigateError() {
    m_cycles.front()->NavigateError();
}

void WebShow::IE1RenderProcessGone() {
    m_cycles.front()->RenderProcessGone(0);
}

void WebShow::ApplicationEvents1Message(const ShowMessage& message, bool& handled) {
    // Input given to the password dialog belongs to the dialog, not to the exit watch.
    if (!m_view.IsVisible() || m_checkingPassword)
        return;
    // Moves have their own tolerance, which a refused password starts again.
    if (m_quietTicks > 0 && message.kind != ShowMessageKind::MouseMove)
        return;
    const TSaverSetting& s = m_settings;
    switch (message.kind) {
    case ShowMessageKind::KeyDown:
    case ShowMessageKind::SystemKeyDown:
        // OnlyEscKeyExit comes before the other settings. Without it, a visible cursor lets any
        // key ask for the end, even when KeyboardPress is off.
        if (s.OnlyEscKeyExit) {
            if (message.wordParameter == EscapeKeyCode)
                RequestClose();
        } else if (s.ShowCursor || s.KeyboardPress) {
            RequestClose();
        }
        break;
    case ShowMessageKind::SystemCommand:
        if (message.wordParameter == ScreenSaveCommand)
            handled = true;
        break;
    case ShowMessageKind::MouseMove:
        if (s.ShowCursor || s.OnlyEscKeyExit || !s.MouseMove)
            break;
        if (m_state.ExitCountdown <= 0)
            RequestClose();
        else
            --m_state.ExitCountdown;
        break;
    case ShowMessageKind::LeftButtonDown:
    case ShowMessageKind::RightButtonDown:
        if (s.ShowCursor || s.OnlyEscKeyExit || !s.MousePress)
            break;
        // The click counts as handled even when the password was refused.
        RequestClose();
        handled = true;
        break;
    case ShowMessageKind::Other:
        break;
    }
}

void WebShow::RequestClose() {
    // Set for the whole check, so that input arriving meanwhile cannot start a second check within
    // the first.
    m_checkingPassword = true;
    bool mayClose = false;
    try {
        mayClose = m_guards.VerifySaverPassword(m_view.Handle(), !m_settings.ShowCursor);
    } catch (...) {
        // A check that breaks must not open a show that asks for the password; one that asks for none lets
        // the show end before anything can throw.
        DiagnoseSwallowedError("the password check");
    }
    m_checkingPassword = false;
    // CloseForm runs FormClose before it returns, and the lines after it still use this object, so
    // the view must not destroy the show inside that call.
    if (mayClose)
        m_view.CloseForm();
    else
        m_quietTicks = QuietTicksAfterAPasswordCheck;
    m_state.ExitCountdown = MouseMoveTolerance;
}

void WebShow::CloseRequestedFromOutside() {
    if (!m_checkingPassword)
        RequestClose();
}

// Refilling the countdown at each mouse timer tick keeps stray moves from adding up: only more
// than six between two ticks ask to close.
void WebShow::MouseTimerTimer() {
    m_state.ExitCountdown = MouseMoveTolerance;
}

void WebShow::FormClose() {
    m_guards.SetSaverRunning(true, true);
    // The timer stops before the browsers are freed, so no tick meets a cycle that has lost its
    // browser.
    m_view.SetPageTimerEnabled(false);
    m_music.ClearMusic();
    m_music.StopMusic();
    // Cleared before the browsers go, so that SetScreenCount and RenewBrowsers make no new ones
    // from here on. The cycles themselves stay, without browsers.
    m_showing = false;
    for (auto cycle = m_cycles.rbegin(); cycle != m_cycles.rend(); ++cycle)
        (*cycle)->KeepBrowsers(0);
    m_view.HideForm();
    if (!m_settings.nagText.empty() && m_guards.MayShowClosingMessage() && !m_terminating)
        m_view.ShowInformationMessage("Information", ClosingMessageText(m_settings.nagText));
}

void WebShow::TerminationRequested() {
    // Must be set before CloseForm, which runs FormClose, where the flag is read. No password is
    // asked on this path.
    m_terminating = true;
    m_view.CloseForm();
}

} // namespace websaver
