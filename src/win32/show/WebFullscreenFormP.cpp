#include "win32/show/WebFullscreenFormP.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "core/show/ScreenLayout.h"
#include "platform/DisplayMonitors.h"
#include "platform/win32/NativeWindow.h"
#include "util/Diagnostics.h"
#include "win32/show/ForeignInputWatch.h"
#include "win32/show/WebBrowserHost.h"
#include "win32/show/WebView2Host.h"
#include "win32/toolkit/MonitorScale.h"
#include "win32/toolkit/WindowClass.h"

namespace websaver {

namespace {

constexpr const char* FormClassName = "websaver.WebFullscreenForm";
constexpr int MonitorWatchMilliseconds = 500;
// How long the WebView2 runtime may take to make its environment and its first browser, and each later browser,
// before the WebBrowser control stands in.
constexpr std::chrono::milliseconds WebView2Patience { 4500 };
// A runtime whose browser process goes again and again is given up for the WebBrowser control.
constexpr size_t MostRenewalsAMinute = 3;
constexpr UINT RenewBrowsersMessage = WM_APP + 0x58;

RECT VirtualScreen() {
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return { left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN) };
}

// The monitors with a picture of their own, the primary one first; the primary screen's metrics where the
// system names no monitor.
std::vector<WindowRectangle> MonitorsNow() {
    std::vector<WindowRectangle> monitors = MonitorsOfTheirOwn(DisplayMonitors());
    if (monitors.empty())
        monitors.push_back({ 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) });
    return monitors;
}

// The wait for the runtime leaves the thread's quit in the queue for the program's own loop.
bool QuitIsQueued() {
    MSG quit;
    return ::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// The message kinds of the show's exit rules.
ShowMessageKind KindOf(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
        return ShowMessageKind::KeyDown;
    case WM_SYSKEYDOWN:
        return ShowMessageKind::SystemKeyDown;
    case WM_SYSCOMMAND:
        return ShowMessageKind::SystemCommand;
    case WM_MOUSEMOVE:
        return ShowMessageKind::MouseMove;
    case WM_LBUTTONDOWN:
        return ShowMessageKind::LeftButtonDown;
    case WM_RBUTTONDOWN:
        return ShowMessageKind::RightButtonDown;
    default:
        return ShowMessageKind::Other;
    }
}

} // namespace

TWebFullscreenForm::TWebFullscreenForm(const TSaverSetting& settings, ShowState& state, ShowMusic& music,
                                       ShowGuards& guards, OwnShowOptions own, ShowEngine engine)
    : m_screenMode(own.screens), m_seamless(own.pageChange == PageChange::Seamless), m_engine(std::move(engine)),
      m_session(
          settings, state, *this, [this](size_t screen) { return CreateBrowser(screen); }, music, guards,
          [] { return std::make_unique<Win32Timer>(); }, std::move(own)),
      m_dialogs([this](HWND dialog) { m_session.Show().IE1ShowDialog(WindowHandleOf(dialog)); }) {
    RegisterWindowClass(FormClassName, ::DefWindowProcA, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)), true);
    // Every monitor is covered; the browsers lie over the monitors as the screen mode says.
    const RECT all = VirtualScreen();
    m_window = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, FormClassName, "WebFullscreenForm",
                                 WS_POPUP | WS_CLIPCHILDREN, all.left, all.top, all.right - all.left,
                                 all.bottom - all.top, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!m_window)
        throw std::runtime_error("The show's window cannot be created");
    RouteWindowMessages<TWebFullscreenForm, &TWebFullscreenForm::HandleMessage>(m_window, this);
    m_statusBar = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, 0, 0, 0, 0,
                                    m_window, nullptr, ::GetModuleHandleA(nullptr), nullptr);

    // The system says when monitors change (WM_DISPLAYCHANGE), but not every system does for a monitor
    // plugged in; the watch notices what no message says.
    m_monitorWatch.SetInterval(MonitorWatchMilliseconds);
    m_monitorWatch.OnTimer = [this] {
        if (!m_session.Closed() && !m_makingBrowser && !SameMonitors(MonitorsNow(), m_monitors))
            FollowMonitors();
    };
    m_monitorWatch.SetEnabled(true);
}

TWebFullscreenForm::~TWebFullscreenForm() {
    if (m_window) {
        StopRoutingWindowMessages(m_window);
        ::DestroyWindow(m_window);
    }
}

WindowHandle TWebFullscreenForm::Handle() const {
    return WindowHandleOf(m_window);
}

void TWebFullscreenForm::Show() {
    m_monitors = MonitorsNow();
    m_session.Show().SetScreenCount(m_monitors.size());
    ::ShowWindow(m_window, SW_SHOW);
    ::SetForegroundWindow(m_window);
    m_session.Show().FormShow();
    LayOut();
}

bool TWebFullscreenForm::FilterMessage(const MSG& message) {
    if (m_session.Closed())
        return false;
    const ShowMessageKind kind = KindOf(message.message);
    if (kind == ShowMessageKind::Other)
        return false;
    bool handled = false;
    m_session.Show().ApplicationEvents1Message({ kind, static_cast<uint32_t>(message.wParam) }, handled);
    return handled;
}

Made<std::unique_ptr<ShowBrowser>> TWebFullscreenForm::CreateBrowser(size_t screen) {
    std::unique_ptr<FormBrowser> browser = CreateWebView2Browser(screen);
    if (!browser && m_quitting)
        return Made<std::unique_ptr<ShowBrowser>>::Failed("the program quits");
    if (!browser)
        browser = std::make_unique<WebBrowserHost>(m_window, m_session.Show().BrowserEventHandlers(screen));
    m_browsers.resize(std::max(m_browsers.size(), screen + 1));
    m_browsers[screen] = browser.get();
    LayOut();
    return std::unique_ptr<ShowBrowser>(std::move(browser));
}

std::unique_ptr<FormBrowser> TWebFullscreenForm::CreateWebView2Browser(size_t screen) {
    if (m_engine.decision.engine != BrowserEngine::WebView2 || !m_engine.decision.runtime || m_webView2Failed ||
        m_quitting)
        return nullptr;
    m_makingBrowser = true;
    m_session.HoldTicks(true);
    std::unique_ptr<FormBrowser> browser = MakeWebView2Browser(screen);
    m_session.HoldTicks(false);
    m_makingBrowser = false;
    if (std::exchange(m_closeAfterMaking, false))
        ::PostMessageA(m_window, WM_CLOSE, 0, 0);
    else if (std::exchange(m_renewAfterMaking, false))
        ::PostMessageA(m_window, RenewBrowsersMessage, 0, 0);
    return browser;
}

std::unique_ptr<FormBrowser> TWebFullscreenForm::MakeWebView2Browser(size_t screen) {
    std::string whyNot;
    // The environment and the first browser together have the patience; each later browser has it anew.
    auto patience = WebView2Patience;
    if (std::exchange(m_replaceTheRuntime, false))
        m_webView2.reset();
    if (!m_webView2) {
        const auto started = std::chrono::steady_clock::now();
        const WebViewRuntime& runtime = *m_engine.decision.runtime;
        auto made = WebView2Runtime::Start(runtime.folder, runtime.foundBy == WebViewRuntimeFolderVariable,
                                           m_engine.userDataFolder, WebView2Patience);
        whyNot = made.WhyNot();
        m_webView2 = made.Take();
        // The browsers tell it from inside the runtime's event: the form renews them from its own loop.
        if (m_webView2)
            m_webView2->ListenForTheBrowserProcessGone([this] {
                if (!std::exchange(m_renewalAsked, true))
                    ::PostMessageA(m_window, RenewBrowsersMessage, 0, 0);
            });
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        patience = std::max(WebView2Patience - spent, std::chrono::milliseconds(500));
    }
    // Pages that change seamlessly load out of sight in a second browser of the screen.
    std::vector<ComPointer<webview2::Controller>> controllers;
    for (size_t made = 0; m_webView2 && made < (m_seamless ? 2u : 1u); ++made) {
        auto controller = m_webView2->NewController(m_window, patience, ForeignInputWatch::ForeignInputMessage);
        if (!controller) {
            whyNot = controller.WhyNot();
            if (made > 0)
                Diagnose("WebView2: " + whyNot + "; the screen's pages show as they load");
            break;
        }
        controllers.push_back(controller.Take());
        patience = WebView2Patience;
    }
    if (controllers.empty() && QuitIsQueued()) {
        m_quitting = true;
        Diagnose("WebView2: the program quits while the show waits for a browser");
        return nullptr;
    }
    if (controllers.empty()) {
        m_webView2Failed = true;
        Diagnose("WebView2: " + whyNot + "; the WebBrowser control shows the pages");
        return nullptr;
    }
    // The page's windows are the runtime's: the exit rules hear of their input through the watch.
    if (!m_foreignInput)
        m_foreignInput = std::make_unique<ForeignInputWatch>(m_window);
    auto host = WebView2Host::Make(*m_webView2, std::move(controllers), m_session.Show().BrowserEventHandlers(screen));
    if (!host) {
        Diagnose("WebView2: " + host.WhyNot() + "; the WebBrowser control shows the pages");
        m_webView2Failed = true;
    }
    return host.Take();
}

// The form covers every monitor; each browser lies over its page area, the status bar at the foot of the
// primary monitor, below the page there, or over it where one page lies across all monitors.
void TWebFullscreenForm::LayOut() {
    if (m_monitors.empty())
        return;
    RECT form {};
    ::GetWindowRect(m_window, &form);
    const auto inForm = [&form](const WindowRectangle& area) {
        const int left = area.left - form.left;
        const int top = area.top - form.top;
        return RECT { left, top, left + area.width, top + area.height };
    };
    const auto onScreen = [](const WindowRectangle& area) {
        return RECT { area.left, area.top, area.left + area.width, area.top + area.height };
    };
    // The status bar is as high, in the primary monitor's pixels, as it is at 100 %.
    const RECT primary = inForm(m_monitors.front());
    const int statusBarHeight = Scaled(StatusBarHeight, DpiOfMonitorAt(onScreen(m_monitors.front())));
    ::MoveWindow(m_statusBar, primary.left, primary.bottom - statusBarHeight, primary.right - primary.left,
                 statusBarHeight, TRUE);
    const std::vector<WindowRectangle> areas = PageAreas(m_screenMode, m_monitors);
    for (size_t screen = 0; screen < areas.size() && screen < m_browsers.size(); ++screen) {
        if (!m_browsers[screen] || m_session.Show().BrowserOfScreen(screen) != m_browsers[screen])
            continue;
        RECT area = inForm(areas[screen]);
        if (screen == 0 && m_statusVisible && m_screenMode != ScreenMode::Span)
            area.bottom -= statusBarHeight;
        m_browsers[screen]->MoveTo(area, DpiOfMonitorAt(onScreen(areas[screen])));
    }
    ::SetWindowPos(m_statusBar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Monitors added, removed or moved: the form covers them all again, and each screen has its browser.
void TWebFullscreenForm::FollowMonitors() {
    const RECT all = VirtualScreen();
    ::MoveWindow(m_window, all.left, all.top, all.right - all.left, all.bottom - all.top, TRUE);
    m_monitors = MonitorsNow();
    m_session.Show().SetScreenCount(m_monitors.size());
    LayOut();
}

void TWebFullscreenForm::RenewBrowsers() {
    m_renewalAsked = false;
    if (const size_t renewed = m_renewals.WithinAMinute(); renewed >= MostRenewalsAMinute) {
        m_webView2Failed = true;
        Diagnose("WebView2: its browser process went " + std::to_string(renewed + 1) +
                 " times within a minute; the WebBrowser control shows the pages");
    } else {
        Diagnose("WebView2: its browser process went; the show's browsers are made anew");
    }
    m_renewals.CountAStart();
    m_replaceTheRuntime = true;
    m_browsers.clear();
    m_session.Show().RenewBrowsers();
    // No browser of the runtime was made again: its browsers are all gone, and so may it.
    if (std::exchange(m_replaceTheRuntime, false))
        m_webView2.reset();
}

void TWebFullscreenForm::SetStatusBarVisible(bool visible) {
    m_statusVisible = visible;
    ::ShowWindow(m_statusBar, visible ? SW_SHOW : SW_HIDE);
    LayOut();
}

void TWebFullscreenForm::SetStatusText(const std::string& text) {
    ::SetWindowTextA(m_statusBar, text.c_str());
}

void TWebFullscreenForm::CloseForm() {
    ::SendMessageA(m_window, WM_CLOSE, 0, 0);
}

void TWebFullscreenForm::CloseDialogWindow(WindowHandle dialog) {
    HWND window = static_cast<HWND>(NativeWindow(dialog));
    if (!window || window == m_window)
        return;
    ::ShowWindow(window, SW_HIDE);
    // A dialog box of this thread is ended as if cancelled, whatever its buttons; any other window is asked
    // to close.
    if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
        ::EndDialog(window, IDCANCEL);
    else
        ::PostMessageA(window, WM_CLOSE, 0, 0);
}

void TWebFullscreenForm::ShowErrorMessage(const std::string& caption, const std::string& text) {
    if (m_quitting)
        return;
    ForeignDialogWatch::OwnDialogs own(m_dialogs);
    ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
}

// The closing message comes up above every window, with the focus, so that the OK it waits for can be seen
// and given.
void TWebFullscreenForm::ShowInformationMessage(const std::string& caption, const std::string& text) {
    ForeignDialogWatch::OwnDialogs own(m_dialogs);
    ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_SETFOREGROUND);
}

LRESULT TWebFullscreenForm::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        if (m_makingBrowser && !m_session.Closed()) {
            m_closeAfterMaking = true;
            return 0;
        }
        switch (m_session.CloseRequested()) {
        case CloseAnswer::Done:
            return 0;
        case CloseAnswer::Refuse:
            m_session.CloseRequestedFromOutside();
            return 0;
        case CloseAnswer::CloseNow:
            break;
        }
        m_monitorWatch.SetEnabled(false);
        m_foreignInput.reset();
        m_session.Show().FormClose();
        m_browsers.clear();
        ::ShowWindow(m_window, SW_HIDE);
        ::PostQuitMessage(0);
        return 0;
    case ForeignInputWatch::ForeignInputMessage:
        if (!m_session.Closed()) {
            bool handled = false;
            m_session.Show().ApplicationEvents1Message(
                { static_cast<ShowMessageKind>(wParam), static_cast<uint32_t>(lParam) }, handled);
        }
        return 0;
    case RenewBrowsersMessage:
        if (m_makingBrowser)
            m_renewAfterMaking = true;
        else if (!m_session.Closed())
            RenewBrowsers();
        return 0;
    case WM_DISPLAYCHANGE:
        // While a browser is being made, the monitor watch follows the change after.
        if (!m_session.Closed() && !m_makingBrowser)
            FollowMonitors();
        return 0;
    case WM_ERASEBKGND: {
        RECT area {};
        ::GetClientRect(m_window, &area);
        ::FillRect(reinterpret_cast<HDC>(wParam), &area, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        return 1;
    }
    case WM_SETCURSOR:
        // The show's rules decide whether the cursor shows (ShowCursor); the form sets no shape of its own.
        ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
        return TRUE;
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace websaver
