/*
 * Walks the top-level windows from the top of the stacking order to the first visible one, tells
 * whether a window is visible, and shows a window again as topmost at a given place.
 */
#include "platform/WindowStacking.h"

#include <windows.h>

#include "platform/win32/NativeWindow.h"

namespace websaver {

WindowHandle TopmostWindow() {
    for (HWND window = ::GetTopWindow(nullptr); window; window = ::GetWindow(window, GW_HWNDNEXT)) {
        if (::IsWindowVisible(window))
            return WindowHandleOf(window);
    }
    return 0;
}

bool WindowViewable(WindowHandle window) {
    // This reads the visible style of the window and its parents, so a window wholly covered by
    // others still counts.
    return ::IsWindowVisible(static_cast<HWND>(NativeWindow(window))) != FALSE;
}

void RestoreWindow(WindowHandle window, const WindowRectangle& place) {
    HWND native = static_cast<HWND>(NativeWindow(window));
    ::SetWindowPos(native, HWND_TOPMOST, place.left, place.top, place.width, place.height, SWP_SHOWWINDOW);
}

} // namespace websaver
