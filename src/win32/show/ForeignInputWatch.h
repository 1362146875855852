#pragma once

#include <windows.h>

#include "core/show/ShowState.h"

namespace websaver {

// Input over windows of other threads and processes (WebView2's page runs in the runtime's processes, in
// windows that are children of the show's form) never passes the show's message loop. The system's low-level
// hooks see it: each key, button and move whose window is not the show's own is posted to the form as the
// message ForeignInputMessage (kind, key code), so that the exit rules hold whichever window has the input.
class ForeignInputWatch {
public:
    static constexpr UINT ForeignInputMessage = WM_APP + 0x57;

    explicit ForeignInputWatch(HWND form);
    ~ForeignInputWatch();
    ForeignInputWatch(const ForeignInputWatch&) = delete;
    ForeignInputWatch& operator=(const ForeignInputWatch&) = delete;

private:
    static LRESULT CALLBACK KeyboardHook(int code, WPARAM message, LPARAM details);
    static LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM details);
    static bool OwnWindow(HWND window);
    static void Post(ShowMessageKind kind, uint32_t key);

    HHOOK m_keyboard { nullptr };
    HHOOK m_mouse { nullptr };
};

} // namespace websaver
