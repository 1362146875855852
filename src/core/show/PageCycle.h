#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/PageOptions.h"
#include "core/settings/SaverSetting.h"
#include "core/show/ShowBrowser.h"
#include "core/show/ShowState.h"

namespace websaver {

// How the show changes pages: as the show was made to (each page shows as it loads; a page that fails
// shows what the browser makes of it), or seamless (the page on the screen stays until the next one has
// loaded; a page that fails is passed over).
enum class PageChange { AsLoaded, Seamless };

// What the page cycles of all screens share: the settings, the saver's own options and the clock.
struct PageCycleRules {
    const TSaverSetting& settings;
    PageChange pageChange;
    // The pages: the settings' list, or the one that the show took from elsewhere.
    const std::vector<std::string>* pages;
    // Options of pages of their own: display time, zoom, hidden elements, hours; none when null.
    const PageOptionsByAddress* pageOptions;
    // The hour of the day, 0 to 23.
    std::function<int32_t()> hourNow;
};

// The page cycle of one screen on the 100 ms tick: which page comes next, how long it loads and stays, what
// happens when it fails. Its browsers show the same pages: one, or one on each screen that mirrors the first.
// Only the first browser's events drive the cycle.
class PageCycle {
public:
    // The pages that the other screens show now, which this screen shows only when it has no other.
    using PagesElsewhere = std::function<std::vector<std::string>()>;
    using StatusText = std::function<void(const std::string& text)>;

    // state: the show's record of this screen's cycle; null for one of its own. status: where the cycle's
    // own words go (none for a screen without the status bar).
    PageCycle(const PageCycleRules& rules, ShowState* state, PagesElsewhere elsewhere = {}, StatusText status = {});

    // The cycle starts over: the next tick asks for a page.
    void Start();
    void Tick();
    void NextPage();
    void DocumentComplete();
    // The page asked for could not be had.
    void NavigateError();
    // The renderer of a browser died: the first goes on with the next page, another shows the page again.
    void RenderProcessGone(size_t browser);

    // A browser that joins a running cycle shows the page of the others at once.
    void AddBrowser(std::unique_ptr<ShowBrowser> browser);
    // Frees the browsers from the index on, the last first.
    void KeepBrowsers(size_t count);
    size_t BrowserCount() const { return m_browsers.size(); }
    ShowBrowser* Browser(size_t index) const { return index < m_browsers.size() ? m_browsers[index].get() : nullptr; }

    const ShowState& State() const { return m_state; }

private:
    const PageOptions* OptionsOf(const std::string& page) const;
    // Seconds the page on the screen stays: its own time, or WebInterval; nothing for a page that stays.
    std::optional<int32_t> DisplaySecondsNow() const;
    // The index of the next page of the list, by the order or at random, among the pages whose hours it is
    // and that no other screen shows; -1 when it is no page's hour.
    int32_t ChooseNextPage() const;
    int32_t ChooseNextPageAmong(const std::vector<int32_t>& candidates) const;
    int32_t FindPageIgnoringCase(const std::string& page) const;
    bool ShownNow(const std::string& page) const;
    std::optional<int32_t> NextHourWithPages() const;
    // While no page of the list is in its hours: says until when, on the status bar and the diagnostics line.
    void SayWhenPagesCome() const;
    void ShowPageIn(ShowBrowser& browser) const;
    void ReloadWhenDue();

    const PageCycleRules& m_rules;
    std::unique_ptr<ShowState> m_ownState;
    ShowState& m_state;
    PagesElsewhere m_elsewhere;
    StatusText m_status;
    std::vector<std::unique_ptr<ShowBrowser>> m_browsers;
    // The cycle waits a display time of WebInterval before it asks for pages again: every page failed, or
    // none is to be shown at this hour.
    bool m_waitingForPages { false };
    // Pages that failed one after another since a page last loaded: once every page of the list has, the
    // cycle waits a display time before the next try, rather than asking again and again at once.
    size_t m_failuresInARow { 0 };
    // Whether a page that loaded is on the screen, so that a failure behind it is not named on the status bar.
    bool m_pageOnScreen { false };
};

} // namespace websaver
