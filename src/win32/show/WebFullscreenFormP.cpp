#include "win32/show/WebFullscreenFormP.h"

#include <stdexcept>

#include "platform/win32/NativeWindow.h"
#include "win32/show/WebBrowserHost.h"
#include "win32/toolkit/WindowClass.h"

namespace websaver {

namespace {

constexpr const char* FormClassName = "websaver.WebFullscreenForm";

RECT PrimaryMonitor() {
    RECT area { 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) };
    return area;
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
                                       ShowGuards& guards, OwnShowOptions own)
    : m_show(
          settings, state, *this, [this](size_t) { return CreateBrowser(); }, music, guards, RunMode::Show,
          std::move(own)),
      m_dialogs([this](HWND dialog) { m_show.IE1ShowDialog(WindowHandleOf(dialog)); }) {
    RegisterWindowClass(FormClassName, ::DefWindowProcA, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)), true);
    // Every monitor is covered; the browser lies over the primary one.
    m_window = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, FormClassName, "WebFullscreenForm",
                                 WS_POPUP | WS_CLIPCHILDREN, ::GetSystemMetrics(SM_XVIRTUALSCREEN),
                                 ::GetSystemMetrics(SM_YVIRTUALSCREEN), ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                 ::GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr, nullptr, ::GetModuleHandleA(nullptr),
                                 nullptr);
    if (!m_window)
        throw std::runtime_error("The show's window cannot be created");
    RouteWindowMessages<TWebFullscreenForm, &TWebFullscreenForm::HandleMessage>(m_window, this);
    m_statusBar = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, 0, 0, 0, 0,
                                    m_window, nullptr, ::GetModuleHandleA(nullptr), nullptr);

    Timer1.SetInterval(Timer1IntervalMilliseconds);
    Timer1.OnTimer = [this] { m_show.Timer1Timer(); };
    MouseTimer.SetInterval(MouseTimerIntervalMilliseconds);
    MouseTimer.OnTimer = [this] { m_show.MouseTimerTimer(); };
    MouseTimer.SetEnabled(true);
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
    ::ShowWindow(m_window, SW_SHOW);
    ::SetForegroundWindow(m_window);
    m_show.FormShow();
    LayOut();
}

bool TWebFullscreenForm::FilterMessage(const MSG& message) {
    if (m_closed)
        return false;
    const ShowMessageKind kind = KindOf(message.message);
    if (kind == ShowMessageKind::Other)
        return false;
    bool handled = false;
    m_show.ApplicationEvents1Message({ kind, static_cast<uint32_t>(message.wParam) }, handled);
    return handled;
}

std::unique_ptr<ShowBrowser> TWebFullscreenForm::CreateBrowser() {
    auto browser = std::make_unique<WebBrowserHost>(m_window, m_show.BrowserEventHandlers());
    m_browser = browser.get();
    LayOut();
    return browser;
}

void TWebFullscreenForm::LayOut() {
    const RECT monitor = PrimaryMonitor();
    RECT client {};
    ::GetWindowRect(m_window, &client);
    // The form's own coordinates start at the virtual screen's corner.
    const int left = monitor.left - client.left;
    const int top = monitor.top - client.top;
    const int width = monitor.right - monitor.left;
    const int height = monitor.bottom - monitor.top;
    ::MoveWindow(m_statusBar, left, top + height - StatusBarHeight, width, StatusBarHeight, TRUE);
    if (m_browser && m_show.IE1()) {
        const int browserHeight = height - (m_statusVisible ? StatusBarHeight : 0);
        m_browser->MoveTo(RECT { left, top, left + width, top + browserHeight });
    }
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
    m_ending = true;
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
        if (m_closed)
            return 0;
        if (!m_ending) {
            m_show.CloseRequestedFromOutside();
            return 0;
        }
        m_closed = true;
        Timer1.SetEnabled(false);
        MouseTimer.SetEnabled(false);
        m_show.FormClose();
        m_browser = nullptr;
        ::ShowWindow(m_window, SW_HIDE);
        ::PostQuitMessage(0);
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
