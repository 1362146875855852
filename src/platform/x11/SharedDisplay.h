#pragma once

#include <X11/Xlib.h>

namespace websaver {

// The program's one connection to the X server, opened on first use and kept until the process ends; null
// without a server. Every question to the server goes through it: a server that loses its last client
// resets itself, and a connection opened and closed on the side would let a start-up race that reset.
Display* SharedDisplay();

// While it lives, errors from the server (a window id that names no window, a display going away) are
// ignored instead of ending the program, as Xlib's default handler would; the requests are synced first.
class IgnoredXErrors {
public:
    explicit IgnoredXErrors(Display* display);
    ~IgnoredXErrors();
    IgnoredXErrors(const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

private:
    Display* m_display;
    XErrorHandler m_previous;
};

} // namespace websaver
