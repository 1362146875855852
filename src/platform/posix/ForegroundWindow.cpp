/*
 * Reads and requests the active window through the _NET_ACTIVE_WINDOW convention on the root
 * window. Each call opens its own display connection and does nothing more if that fails. Xlib's
 * error handler belongs to the whole process, so it is replaced only for the length of the call
 * and put back before the connection closes.
 */
#include "platform/ForegroundWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace websaver {

namespace {

// Asking a display that went away must not end the program: Xlib's default handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class DisplayConnection {
public:
    DisplayConnection() : m_display(XOpenDisplay(nullptr)) {}
    ~DisplayConnection() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Display* Get() const { return m_display; }

private:
    Display* m_display;
};

} // namespace

WindowHandle CurrentForegroundWindow() {
    DisplayConnection connection;
    Display* display = connection.Get();
    if (!display)
        return 0;
    auto previousHandler = XSetErrorHandler(IgnoreXError);
    // True means the atom is only looked up, not created: None shows that nobody on this server
    // has used the name, so there is no property to read.
    Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    WindowHandle result = 0;
    if (activeWindow != None) {
        Atom actualType = None;
        int actualFormat = 0;
        unsigned long itemCount = 0;
        unsigned long bytesAfter = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), activeWindow, 0, 1, False, XA_WINDOW,
                               &actualType, &actualFormat, &itemCount, &bytesAfter, &data) == Success &&
            data && itemCount == 1 && actualFormat == 32) {
            // Xlib delivers format 32 items as longs, which take 8 bytes each on 64-bit Linux, so
            // the data must be read as a long.
            result = static_cast<WindowHandle>(*reinterpret_cast<unsigned long*>(data));
        }
        if (data)
            XFree(data);
    }
    XSetErrorHandler(previousHandler);
    return result;
}

void BringToForeground(WindowHandle window) {
    if (window == 0)
        return;
    DisplayConnection connection;
    Display* display = connection.Get();
    if (!display)
        return;
    auto previousHandler = XSetErrorHandler(IgnoreXError);
    Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = activeWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // the request comes from a tool acting for the user, not from an application
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // XSendEvent only queues the message. The sync sends it and waits for the server, so that any
    // error arrives while IgnoreXError is still in place.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
}

} // namespace websaver
