#include "platform/WindowStacking.h"

#include "platform/x11/SharedDisplay.h"

namespace websaver {

// The root's children come bottom to top; the first one from the top that is mapped is on top.
WindowHandle TopmostWindow() {
    Display* display = SharedDisplay();
    if (!display)
        return 0;
    IgnoredXErrors ignored(display);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    WindowHandle topmost = 0;
    for (unsigned int i = count; i-- > 0 && topmost == 0;) {
        XWindowAttributes attributes {};
        // A window that takes input but shows nothing covers nothing.
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.c_class == InputOutput)
            topmost = static_cast<WindowHandle>(children[i]);
    }
    if (children)
        XFree(children);
    return topmost;
}

bool WindowViewable(WindowHandle window) {
    Display* display = SharedDisplay();
    if (!display || window == 0)
        return false;
    IgnoredXErrors ignored(display);
    XWindowAttributes attributes {};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The requests are done when this returns (the errors' guard syncs), so that a grab asked for next over
// another connection finds the window viewable.
void RestoreWindow(WindowHandle window, const WindowRectangle& place) {
    Display* display = SharedDisplay();
    if (!display || window == 0)
        return;
    IgnoredXErrors ignored(display);
    XMoveResizeWindow(display, window, place.left, place.top, static_cast<unsigned>(place.width),
                      static_cast<unsigned>(place.height));
    XMapRaised(display, window);
}

} // namespace websaver
