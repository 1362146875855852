#include "core/show/PageCycle.h"

#include <algorithm>

#include "util/Diagnostics.h"
#include "util/Random.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

constexpr int32_t TicksPerSecond = 10;
// A page that scrolls to fit a time but stays for good scrolls at this many pixels a second.
constexpr int32_t FitScrollWithoutATime = 40;

} // namespace

PageCycle::PageCycle(const PageCycleRules& rules, ShowState* state, PagesElsewhere elsewhere, StatusText status)
    : m_rules(rules), m_ownState(state ? nullptr : std::make_unique<ShowState>()),
      m_state(state ? *state : *m_ownState), m_elsewhere(std::move(elsewhere)), m_status(std::move(status)) {}

void PageCycle::Start() {
    m_state.PageLoading = 0;
    m_state.DisplayTicks = -1;
}

void PageCycle::Tick() {
    if (m_state.PageLoading == 1) {
        if (m_state.LoadingTicks < TicksPerSecond * m_rules.settings.WebMaxInterval)
            ++m_state.LoadingTicks;
        else
            NextPage();
        return;
    }
    const std::optional<int32_t> seconds = DisplaySecondsNow();
    if (m_state.DisplayTicks == -1 || (seconds && m_state.DisplayTicks >= TicksPerSecond * *seconds)) {
        NextPage();
        return;
    }
    ++m_state.DisplayTicks;
    ReloadWhenDue();
}

const PageOptions* PageCycle::OptionsOf(const std::string& page) const {
    if (!m_rules.pageOptions)
        return nullptr;
    const auto found = m_rules.pageOptions->find(page);
    return found == m_rules.pageOptions->end() ? nullptr : &found->second;
}

std::optional<int32_t> PageCycle::DisplaySecondsNow() const {
    const PageOptions* options = m_waitingForPages ? nullptr : OptionsOf(m_state.CurrentPage);
    if (!options || !options->displaySeconds)
        return m_rules.settings.WebInterval;
    if (*options->displaySeconds == 0)
        return std::nullopt;
    return *options->displaySeconds;
}

bool PageCycle::ShownNow(const std::string& page) const {
    const PageOptions* options = OptionsOf(page);
    return !options || options->ShownAtHour(m_rules.hourNow());
}

int32_t PageCycle::FindPageIgnoringCase(const std::string& page) const {
    const auto& list = *m_rules.pages;
    for (size_t i = 0; i < list.size(); ++i) {
        if (EqualsIgnoringAsciiCase(list[i], page))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Only the candidates take part, by the same rules as the whole list.
int32_t PageCycle::ChooseNextPageAmong(const std::vector<int32_t>& candidates) const {
    const auto& list = *m_rules.pages;
    const auto count = static_cast<int32_t>(list.size());
    if (m_rules.settings.WebRandom) {
        std::vector<int32_t> others;
        for (int32_t i : candidates) {
            if (list[static_cast<size_t>(i)] != m_state.CurrentPage)
                others.push_back(i);
        }
        const auto& from = others.empty() ? candidates : others;
        return from[static_cast<size_t>(RandomIndex(static_cast<int32_t>(from.size())))];
    }
    const int32_t found = FindPageIgnoringCase(m_state.CurrentPage);
    for (int32_t step = 1; step <= count; ++step) {
        const int32_t index = (found + step) % count;
        if (std::find(candidates.begin(), candidates.end(), index) != candidates.end())
            return index;
    }
    return candidates.front();
}

int32_t PageCycle::ChooseNextPage() const {
    const auto& list = *m_rules.pages;
    const auto count = static_cast<int32_t>(list.size());
    const bool anyHours =
        m_rules.pageOptions && std::any_of(m_rules.pageOptions->begin(), m_rules.pageOptions->end(),
                                           [](const auto& entry) { return entry.second.hours.has_value(); });
    const std::vector<std::string> elsewhere = m_elsewhere ? m_elsewhere() : std::vector<std::string>();
    if (anyHours || !elsewhere.empty()) {
        std::vector<int32_t> shown;
        std::vector<int32_t> notElsewhere;
        for (int32_t i = 0; i < count; ++i) {
            const std::string& page = list[static_cast<size_t>(i)];
            if (!ShownNow(page))
                continue;
            shown.push_back(i);
            if (std::find(elsewhere.begin(), elsewhere.end(), page) == elsewhere.end())
                notElsewhere.push_back(i);
        }
        if (shown.empty())
            return -1;
        // A list with no more pages than screens has screens that show a page of another.
        return ChooseNextPageAmong(notElsewhere.empty() ? shown : notElsewhere);
    }
    int32_t index = 0;
    if (m_rules.settings.WebRandom) {
        index = RandomIndex(count);
        if (count > 1) {
            // A list whose entries all equal the current page has nothing else to offer: the draw stops
            // at the first entry it gets then, instead of drawing for ever.
            bool anyOther = false;
            for (const std::string& entry : list)
                anyOther = anyOther || entry != m_state.CurrentPage;
            while (anyOther && list[static_cast<size_t>(index)] == m_state.CurrentPage)
                index = RandomIndex(count);
        }
    } else {
        int32_t found = FindPageIgnoringCase(m_state.CurrentPage);
        index = (found == -1 || found == count - 1) ? 0 : found + 1;
    }
    return index;
}

void PageCycle::ShowPageIn(ShowBrowser& browser) const {
    if (m_rules.pageOptions) {
        const PageOptions* options = OptionsOf(m_state.CurrentPage);
        browser.SetPageLook(options && options->zoomPercent ? *options->zoomPercent : 100,
                            options ? options->hiddenElements : std::string());
        const std::optional<int32_t> scroll = options ? options->scroll : std::nullopt;
        const std::optional<int32_t> seconds = DisplaySecondsNow();
        if (scroll == ScrollToFit && seconds && *seconds > 0)
            browser.SetPageScroll(0, *seconds);
        else
            browser.SetPageScroll(scroll == ScrollToFit ? FitScrollWithoutATime : scroll.value_or(0), 0);
    }
    browser.Navigate(m_state.CurrentPage);
}

// A page that stays longer than its reload time is asked for again, as it is, every reload time: the cycle's
// count goes on, and a reload that fails leaves the page on the screen as it was.
void PageCycle::ReloadWhenDue() {
    const PageOptions* options = m_waitingForPages ? nullptr : OptionsOf(m_state.CurrentPage);
    if (!options || !options->reloadSeconds || m_state.PageLoading != 0 || m_state.DisplayTicks <= 0)
        return;
    const std::optional<int32_t> seconds = DisplaySecondsNow();
    if (seconds && m_state.DisplayTicks >= TicksPerSecond * *seconds)
        return;
    if (m_state.DisplayTicks % (TicksPerSecond * *options->reloadSeconds) != 0)
        return;
    for (const auto& browser : m_browsers)
        ShowPageIn(*browser);
}

void PageCycle::NextPage() {
    const auto& list = *m_rules.pages;
    if (list.empty())
        return;
    const int32_t index = ChooseNextPage();
    if (index < 0) {
        // No page is to be shown at this hour: the screen stays as it is, and the cycle looks again a
        // display time later.
        if (!m_waitingForPages)
            SayWhenPagesCome();
        m_waitingForPages = true;
        m_state.PageLoading = 0;
        m_state.DisplayTicks = 0;
        return;
    }
    m_waitingForPages = false;
    m_state.CurrentPage = list[static_cast<size_t>(index)];
    m_state.DisplayTicks = 0;
    m_state.LoadingTicks = 0;
    m_state.PageLoading = 1;
    for (const auto& browser : m_browsers)
        ShowPageIn(*browser);
}

void PageCycle::DocumentComplete() {
    m_state.PageLoading = 0;
    m_failuresInARow = 0;
    m_pageOnScreen = true;
}

// The first hour from the next on at which a page of the list is shown; nothing when none ever is.
std::optional<int32_t> PageCycle::NextHourWithPages() const {
    const int32_t now = m_rules.hourNow();
    for (int32_t later = 1; later <= 24; ++later) {
        const int32_t hour = (now + later) % 24;
        for (const std::string& page : *m_rules.pages) {
            const PageOptions* options = OptionsOf(page);
            if (!options || options->ShownAtHour(hour))
                return hour;
        }
    }
    return std::nullopt;
}

void PageCycle::SayWhenPagesCome() const {
    const auto hour = NextHourWithPages();
    const std::string until =
        hour ? "until " + std::string(*hour < 10 ? "0" : "") + std::to_string(*hour) + ":00" : "at any hour";
    if (m_status)
        m_status("No page is shown " + until);
    Diagnose("no page of the list is shown " + until + " (their hours say so)");
}

// Seamless, the page on the screen stays and the next page is asked for at once; the failed one comes round
// again in its turn. A cycle whose every page failed tries again a display time later, so that it picks the
// pages up by itself once the network is back.
void PageCycle::NavigateError() {
    if (m_rules.pageChange != PageChange::Seamless || m_state.PageLoading != 1)
        return;
    // While a page is on the screen, the status bar says what that page says, not what failed behind it.
    if (m_status && !m_pageOnScreen)
        m_status("Cannot load " + m_state.CurrentPage);
    if (++m_failuresInARow < m_rules.pages->size()) {
        NextPage();
        return;
    }
    m_failuresInARow = 0;
    m_waitingForPages = true;
    m_state.PageLoading = 0;
    m_state.DisplayTicks = 0;
}

void PageCycle::RenderProcessGone(size_t browser) {
    if (browser == 0)
        m_pageOnScreen = false;
    if (browser == 0 && !m_browsers.empty())
        NextPage();
    else if (browser < m_browsers.size() && m_state.DisplayTicks != -1 && !m_state.CurrentPage.empty())
        ShowPageIn(*m_browsers[browser]);
}

void PageCycle::AddBrowser(std::unique_ptr<ShowBrowser> browser) {
    m_browsers.push_back(std::move(browser));
    if (m_browsers.size() > 1 && m_state.DisplayTicks != -1 && !m_state.CurrentPage.empty() && !m_waitingForPages)
        ShowPageIn(*m_browsers.back());
}

void PageCycle::KeepBrowsers(size_t count) {
    while (m_browsers.size() > count)
        m_browsers.pop_back();
}

} // namespace websaver
