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

} // namespace websaver
