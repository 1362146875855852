/*
 * Reads the active window from a property that the window manager keeps on the root window, and
 * asks for another to be made active by a message to that same root. The window manager decides
 * what becomes of the request.
 */
#include "platform/ForegroundWindow.h"

#include <X11/Xatom.h>

#include "platform/x11/SharedDisplay.h"

namespace websaver {

WindowHandle CurrentForegroundWindow() {
    Display* display = SharedDisplay();
    if (!display)
        return 0;
    IgnoredXErrors ignored(display);
    // True looks the atom up without making it: if nobody has named it yet, no such property can
    // exist.
    Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    if (activeWindow == None)
        return 0;
    WindowHandle result = 0;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long itemCount = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), activeWindow, 0, 1, False, XA_WINDOW, &actualType,
                           &actualFormat, &itemCount, &bytesAfter, &data) == Success &&
        data && itemCount == 1 && actualFormat == 32) {
        // Xlib hands out items of format 32 as unsigned long, even where that has 64 bits, so a
        // 32-bit type would be wrong here.
        result = static_cast<WindowHandle>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data)
        XFree(data);
    return result;
}

void BringToForeground(WindowHandle window) {
    Display* display = SharedDisplay();
    if (window == 0 || !display)
        return;
    IgnoredXErrors ignored(display);
    Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = activeWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // the request comes from a tool acting for the user, not from an application
    event.xclient.data.l[1] = CurrentTime;
    // Window managers select these two masks on the root, which is how the message reaches them.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace websaver
