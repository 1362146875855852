/*
 * Reads and sets the window that has the foreground.
 */
#include "platform/ForegroundWindow.h"

#include <windows.h>

#include "platform/win32/NativeWindow.h"

namespace websaver {

WindowHandle CurrentForegroundWindow() {
    return WindowHandleOf(::GetForegroundWindow());
}

void BringToForeground(WindowHandle window) {
    HWND native = static_cast<HWND>(NativeWindow(window));
    // Windows may refuse this to a background process, and the refusal is not reported.
    if (native && ::IsWindow(native))
        ::SetForegroundWindow(native);
}

} // namespace websaver
