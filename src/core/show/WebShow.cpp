#include "core/show/WebShow.h"

#include <algorithm>

#include "core/show/BrowserOptions.h"
#include "platform/LocalTime.h"
#include "util/Diagnostics.h"
#include "util/Random.h"
#include "util/TextCase.h"
#include "util/TextReplace.h"

namespace websaver {

namespace {

constexpr int32_t TicksPerSecond = 10;
constexpr int32_t MouseMoveTolerance = 6;
constexpr int32_t QuietTicksAfterAPasswordCheck = 3;

} // namespace

std::string ClosingMessageText(const std::string& nagText) {
    return ReplaceEvery(nagText, "$$", "\r\n");
}

WebShow::WebShow(const TSaverSetting& settings, ShowState& state, ShowView& view, BrowserFactory createBrowser,
                 ShowMusic& music, ShowGuards& guards, RunMode mode, OwnShowOptions own)
    : m_settings(settings), m_state(state), m_view(view), m_createBrowser(std::move(createBrowser)), m_music(music),
      m_guards(guards), m_mode(mode), m_pageChange(own.pageChange), m_pageOptions(own.pageOptions),
      m_hourNow(std::move(own.hourNow)) {
    if (!m_hourNow)
        m_hourNow = LocalHourNow;
}

bool WebShow::CreateBrowser() {
    if (m_browser)
        return true;
    try {
        m_browser = m_createBrowser();
    } catch (...) {
        DiagnoseSwallowedError("creating the browser");
        m_browser.reset();
    }
    if (m_browser)
        return true;
    m_view.ShowErrorMessage("Error", "Creating Web Explorer failed, Please use Windows 98/ME or Windows 2000/XP.");
    return false;
}

BrowserEvents WebShow::BrowserEventHandlers() {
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

void WebShow::FormShow() {
    m_state.ExitCountdown = MouseMoveTolerance;
    if (!CreateBrowser())
        return;
    ApplyBrowserOptions(m_settings, *m_browser);
    m_browser->SetSeamlessPageChange(m_pageChange == PageChange::Seamless);
    m_state.PageLoading = 0;
    m_state.DisplayTicks = -1;
    m_music.StartBackgroundMusic(m_settings);
    m_view.SetStatusBarVisible(m_settings.WebShowStatus);
    m_guards.SetSaverRunning(false, !m_settings.ShowCursor);
    m_view.SetPageTimerEnabled(true);
}

void WebShow::Timer1Timer() {
    if (m_quietTicks > 0)
        --m_quietTicks;
    if (m_state.PageLoading == 1) {
        if (m_state.LoadingTicks < TicksPerSecond * m_settings.WebMaxInterval)
            ++m_state.LoadingTicks;
        else
            NextPage();
        return;
    }
    const std::optional<int32_t> seconds = DisplaySecondsNow();
    if (m_state.DisplayTicks == -1 || (seconds && m_state.DisplayTicks >= TicksPerSecond * *seconds))
        NextPage();
    else
        ++m_state.DisplayTicks;
}

const PageOptions* WebShow::OptionsOf(const std::string& page) const {
    if (!m_pageOptions)
        return nullptr;
    const auto found = m_pageOptions->find(page);
    return found == m_pageOptions->end() ? nullptr : &found->second;
}

std::optional<int32_t> WebShow::DisplaySecondsNow() const {
    const PageOptions* options = m_waitingForPages ? nullptr : OptionsOf(m_state.CurrentPage);
    if (!options || !options->displaySeconds)
        return m_settings.WebInterval;
    if (*options->displaySeconds == 0)
        return std::nullopt;
    return *options->displaySeconds;
}

bool WebShow::ShownNow(const std::string& page) const {
    const PageOptions* options = OptionsOf(page);
    return !options || options->ShownAtHour(m_hourNow());
}

int32_t WebShow::FindPageIgnoringCase(const std::string& page) const {
    const auto& list = m_settings.WebList;
    for (size_t i = 0; i < list.size(); ++i) {
        if (EqualsIgnoringAsciiCase(list[i], page))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Only the pages whose hours it is take part, by the same rules as the whole list.
int32_t WebShow::ChooseNextPageWithinHours() const {
    const auto& list = m_settings.WebList;
    const auto count = static_cast<int32_t>(list.size());
    std::vector<int32_t> shown;
    for (int32_t i = 0; i < count; ++i) {
        if (ShownNow(list[static_cast<size_t>(i)]))
            shown.push_back(i);
    }
    if (shown.empty())
        return -1;
    if (m_settings.WebRandom) {
        std::vector<int32_t> others;
        for (int32_t i : shown) {
            if (list[static_cast<size_t>(i)] != m_state.CurrentPage)
                others.push_back(i);
        }
        const auto& from = others.empty() ? shown : others;
        return from[static_cast<size_t>(RandomIndex(static_cast<int32_t>(from.size())))];
    }
    const int32_t found = FindPageIgnoringCase(m_state.CurrentPage);
    for (int32_t step = 1; step <= count; ++step) {
        const int32_t index = (found + step) % count;
        if (std::find(shown.begin(), shown.end(), index) != shown.end())
            return index;
    }
    return shown.front();
}

int32_t WebShow::ChooseNextPage() const {
    const bool anyHours =
        m_pageOptions && std::any_of(m_pageOptions->begin(), m_pageOptions->end(),
                                     [](const auto& entry) { return entry.second.hours.has_value(); });
    if (anyHours)
        return ChooseNextPageWithinHours();
    const auto& list = m_settings.WebList;
    const auto count = static_cast<int32_t>(list.size());
    int32_t index = 0;
    if (m_settings.WebRandom) {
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

void WebShow::NextPage() {
    const auto& list = m_settings.WebList;
    if (list.empty())
        return;
    const int32_t index = ChooseNextPage();
    if (index < 0) {
        // No page is to be shown at this hour: the screen stays as it is, and the show looks again a
        // display time later.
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
    if (m_browser) {
        if (m_pageOptions) {
            const PageOptions* options = OptionsOf(m_state.CurrentPage);
            m_browser->SetPageLook(options && options->zoomPercent ? *options->zoomPercent : 100,
                                   options ? options->hiddenElements : std::string());
        }
        m_browser->Navigate(m_state.CurrentPage);
    }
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
    m_state.PageLoading = 0;
    m_failuresInARow = 0;
}

// Seamless, the page on the screen stays and the next page is asked for at once; the failed one comes round
// again in its turn. A show whose every page failed tries again a display time later, so that it picks the
// pages up by itself once the network is back.
void WebShow::IE1NavigateError() {
    if (m_pageChange != PageChange::Seamless || m_state.PageLoading != 1)
        return;
    m_view.SetStatusText("Cannot load " + m_state.CurrentPage);
    if (++m_failuresInARow < m_settings.WebList.size()) {
        NextPage();
        return;
    }
    m_failuresInARow = 0;
    m_waitingForPages = true;
    m_state.PageLoading = 0;
    m_state.DisplayTicks = 0;
}

void WebShow::IE1RenderProcessGone() {
    if (m_browser)
        NextPage();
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
        RequestClose();
        handled = true;
        break;
    case ShowMessageKind::Other:
        break;
    }
}

void WebShow::RequestClose() {
    m_checkingPassword = true;
    bool mayClose = false;
    try {
        mayClose = m_guards.VerifySaverPassword(m_view.Handle(), !m_settings.ShowCursor);
    } catch (...) {
        DiagnoseSwallowedError("the password check");
        mayClose = true;
    }
    m_checkingPassword = false;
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

void WebShow::MouseTimerTimer() {
    m_state.ExitCountdown = MouseMoveTolerance;
}

void WebShow::FormClose() {
    m_guards.SetSaverRunning(true, true);
    m_view.SetPageTimerEnabled(false);
    m_music.ClearMusic();
    m_music.StopMusic();
    m_browser.reset();
    if (m_mode == RunMode::Show)
        m_view.HideForm();
    if (!m_settings.nagText.empty() && m_guards.MayShowClosingMessage() && !m_terminating)
        m_view.ShowInformationMessage("Information", ClosingMessageText(m_settings.nagText));
}

void WebShow::TerminationRequested() {
    m_terminating = true;
    m_view.CloseForm();
}

} // namespace websaver
