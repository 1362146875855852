#include "platform/ForeignWindow.h"

#include <X11/Xlib.h>

namespace websaver {

namespace {

// A window id that names no window must not end the program: Xlib's default handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// One connection serves every question: the show asks about its host four times a second.
Display* SharedDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

std::optional<WindowRectangle> ForeignWindowRectangle(WindowHandle window) {
    if (window == 0)
        return std::nullopt;
    Display* display = SharedDisplay();
    if (!display)
        return std::nullopt;
    auto previousHandler = XSetErrorHandler(IgnoreXError);
    XWindowAttributes attributes {};
    std::optional<WindowRectangle> rectangle;
    if (XGetWindowAttributes(display, window, &attributes)) {
        const int border = attributes.border_width;
        rectangle = WindowRectangle { attributes.x, attributes.y, attributes.width + 2 * border,
                                      attributes.height + 2 * border };
    }
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    return rectangle;
}

WindowHandle RootWindowOfDisplay() {
    Display* display = SharedDisplay();
    return display ? static_cast<WindowHandle>(DefaultRootWindow(display)) : 0;
}

} // namespace websaver
