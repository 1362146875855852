#include "win32/show/ForeignInputWatch.h"

namespace websaver {

namespace {

// The form that hears of the input; the hooks are the thread's, and one show has one watch.
HWND WatchingForm = nullptr;
DWORD WatchingThread = 0;

// The window that keys go to: the focus of the thread in front, which may be a window of another process inside
// the show's own form.
HWND KeyboardWindow() {
    GUITHREADINFO front {};
    front.cbSize = sizeof front;
    if (::GetGUIThreadInfo(0, &front) && front.hwndFocus)
        return front.hwndFocus;
    return ::GetForegroundWindow();
}

} // namespace

ForeignInputWatch::ForeignInputWatch(HWND form) {
    WatchingForm = form;
    WatchingThread = ::GetCurrentThreadId();
    const HINSTANCE module = ::GetModuleHandleA(nullptr);
    m_keyboard = ::SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardHook, module, 0);
    m_mouse = ::SetWindowsHookExA(WH_MOUSE_LL, MouseHook, module, 0);
}

ForeignInputWatch::~ForeignInputWatch() {
    if (m_keyboard)
        ::UnhookWindowsHookEx(m_keyboard);
    if (m_mouse)
        ::UnhookWindowsHookEx(m_mouse);
    WatchingForm = nullptr;
}

bool ForeignInputWatch::OwnWindow(HWND window) {
    return window && ::GetWindowThreadProcessId(window, nullptr) == WatchingThread;
}

// The hook hands the input on and returns at once: the system skips a hook that keeps it waiting, and the
// password check that input may start runs from the form's own loop.
void ForeignInputWatch::Post(ShowMessageKind kind, uint32_t key) {
    if (WatchingForm)
        ::PostMessageA(WatchingForm, ForeignInputMessage, static_cast<WPARAM>(kind), static_cast<LPARAM>(key));
}

LRESULT CALLBACK ForeignInputWatch::KeyboardHook(int code, WPARAM message, LPARAM details) {
    if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && !OwnWindow(KeyboardWindow())) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(details);
        Post(message == WM_KEYDOWN ? ShowMessageKind::KeyDown : ShowMessageKind::SystemKeyDown, key->vkCode);
    }
    return ::CallNextHookEx(nullptr, code, message, details);
}

LRESULT CALLBACK ForeignInputWatch::MouseHook(int code, WPARAM message, LPARAM details) {
    if (code == HC_ACTION) {
        const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(details);
        if (!OwnWindow(::WindowFromPoint(mouse->pt))) {
            if (message == WM_MOUSEMOVE)
                Post(ShowMessageKind::MouseMove, 0);
            else if (message == WM_LBUTTONDOWN)
                Post(ShowMessageKind::LeftButtonDown, 0);
            else if (message == WM_RBUTTONDOWN)
                Post(ShowMessageKind::RightButtonDown, 0);
        }
    }
    return ::CallNextHookEx(nullptr, code, message, details);
}

} // namespace websaver
