/*
 * Measures windows that may belong to other programs, in screen coordinates, and names the desktop
 * window as the root.
 */
#include "platform/ForeignWindow.h"

#include <windows.h>

#include "platform/win32/NativeWindow.h"

namespace websaver {

std::optional<WindowRectangle> ForeignWindowRectangle(WindowHandle window) {
    HWND native = static_cast<HWND>(NativeWindow(window));
    RECT rectangle {};
    // Another process can close its window between two calls, so the last result is checked too.
    if (!native || !::IsWindow(native) || !::GetWindowRect(native, &rectangle))
        return std::nullopt;
    return WindowRectangle { rectangle.left, rectangle.top, rectangle.right - rectangle.left,
                             rectangle.bottom - rectangle.top };
}

WindowHandle RootWindowOfDisplay() {
    return WindowHandleOf(::GetDesktopWindow());
}

} // namespace websaver
