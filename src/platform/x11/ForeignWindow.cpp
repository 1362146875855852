/*
 * Asks the X server for the rectangle of a window that may belong to another program, and for the
 * root window; without a display the answers are nothing and 0.
 */
#include "platform/ForeignWindow.h"

#include "platform/x11/SharedDisplay.h"

namespace websaver {

std::optional<WindowRectangle> ForeignWindowRectangle(WindowHandle window) {
    Display* display = SharedDisplay();
    if (window == 0 || !display)
        return std::nullopt;
    IgnoredXErrors ignored(display);
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes))
        return std::nullopt;
    // X counts the size without the border: width 100 with a border of 2 gives 104.
    const int border = attributes.border_width;
    return WindowRectangle { attributes.x, attributes.y, attributes.width + 2 * border,
                             attributes.height + 2 * border };
}

WindowHandle RootWindowOfDisplay() {
    Display* display = SharedDisplay();
    return display ? static_cast<WindowHandle>(DefaultRootWindow(display)) : 0;
}

} // namespace websaver
