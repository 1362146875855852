#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/app/CommandLine.h"
#include "core/app/ShowGuards.h"
#include "core/music/ShowMusic.h"
#include "core/settings/PageOptions.h"
#include "core/settings/SaverSetting.h"
#include "core/show/ShowBrowser.h"
#include "core/show/ShowState.h"
#include "core/show/ShowView.h"

namespace websaver {

// The show form's measures, the same on every system: its two timers and the status bar under the page.
constexpr int Timer1IntervalMilliseconds = 100;
constexpr int MouseTimerIntervalMilliseconds = 2000;
constexpr int StatusBarHeight = 19;

// How the show changes pages: as the show was made to (each page shows as it loads; a page that fails
// shows what the browser makes of it), or seamless (the page on the screen stays until the next one has
// loaded; a page that fails is passed over).
enum class PageChange { AsLoaded, Seamless };

// What the show takes beyond the maker's settings: the saver's own options.
struct OwnShowOptions {
    PageChange pageChange { PageChange::AsLoaded };
    // Options of pages of their own: display time, zoom, hidden elements, hours.
    const PageOptionsByAddress* pageOptions { nullptr };
    // The hour of the day, 0 to 23; the system's clock when empty.
    std::function<int32_t()> hourNow;
};

// The rules of the full-screen web show: the page cycle on the 100 ms tick, the browser's events, the
// exit on input and the closing order. The Qt form turns its events into these calls.
class WebShow {
public:
    WebShow(const TSaverSetting& settings, ShowState& state, ShowView& view, BrowserFactory createBrowser,
            ShowMusic& music, ShowGuards& guards, RunMode mode = RunMode::Show, OwnShowOptions own = {});

    void FormShow();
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

    // The browser's events, each handed to its handler here; a title change shows as status text too.
    BrowserEvents BrowserEventHandlers();

    ShowBrowser* IE1() const { return m_browser.get(); }
    bool CheckingPassword() const { return m_checkingPassword; }

private:
    bool CreateBrowser();
    int32_t FindPageIgnoringCase(const std::string& page) const;
    const PageOptions* OptionsOf(const std::string& page) const;
    // Seconds the page on the screen stays: its own time, or WebInterval; nothing for a page that stays.
    std::optional<int32_t> DisplaySecondsNow() const;
    // The index of the next page of the list, by the order or at random, among the pages whose hours it is;
    // -1 when it is none's.
    int32_t ChooseNextPage() const;
    int32_t ChooseNextPageWithinHours() const;
    bool ShownNow(const std::string& page) const;

    const TSaverSetting& m_settings;
    ShowState& m_state;
    ShowView& m_view;
    BrowserFactory m_createBrowser;
    ShowMusic& m_music;
    ShowGuards& m_guards;
    RunMode m_mode;
    PageChange m_pageChange;
    const PageOptionsByAddress* m_pageOptions;
    std::function<int32_t()> m_hourNow;
    // The show waits a display time of WebInterval before it asks for pages again: every page failed, or
    // none is to be shown at this hour.
    bool m_waitingForPages { false };
    // Pages that failed one after another since a page last loaded: once every page of the list has, the
    // show waits a display time before the next try, rather than asking again and again at once.
    size_t m_failuresInARow { 0 };
    std::unique_ptr<ShowBrowser> m_browser;
    bool m_checkingPassword { false };
    bool m_terminating { false };
    // Ticks left in which keys and clicks are not taken as a request to end: what was typed and queued while
    // the password dialog closed must not open it again by itself.
    int32_t m_quietTicks { 0 };
};

// "$$" stands for a line break in the closing message, read from left to right.
std::string ClosingMessageText(const std::string& nagText);

} // namespace websaver
