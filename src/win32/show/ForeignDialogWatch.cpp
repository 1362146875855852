#include "win32/show/ForeignDialogWatch.h"

#include <cstring>

namespace websaver {

namespace {

thread_local ForeignDialogWatch* CurrentWatch = nullptr;

bool IsDialogBox(HWND window) {
    char name[16] {};
    return ::GetClassNameA(window, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0;
}

} // namespace

ForeignDialogWatch::ForeignDialogWatch(std::function<void(HWND)> onDialog) : m_onDialog(std::move(onDialog)) {
    CurrentWatch = this;
    m_hook = ::SetWindowsHookExA(WH_CBT, &ForeignDialogWatch::Hook, nullptr, ::GetCurrentThreadId());
}

ForeignDialogWatch::~ForeignDialogWatch() {
    if (m_hook)
        ::UnhookWindowsHookEx(m_hook);
    CurrentWatch = nullptr;
}

// A dialog box that is not the show's own is reported and kept from being activated, so that it never
// takes the focus from the show.
LRESULT CALLBACK ForeignDialogWatch::Hook(int code, WPARAM wParam, LPARAM lParam) {
    ForeignDialogWatch* watch = CurrentWatch;
    HWND window = reinterpret_cast<HWND>(wParam);
    if (watch && code == HCBT_DESTROYWND)
        watch->m_reported.erase(window);
    if (watch && code == HCBT_ACTIVATE && watch->m_ownDialogs == 0 && IsDialogBox(window)) {
        if (watch->m_reported.insert(window).second && watch->m_onDialog)
            watch->m_onDialog(window);
        return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace websaver
