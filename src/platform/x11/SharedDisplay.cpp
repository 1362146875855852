#include "platform/x11/SharedDisplay.h"

#include "platform/DisplayServer.h"

namespace websaver {

namespace {

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

// In a Wayland session the X server, if any, is XWayland, whose windows and grabs are not the session's.
Display* SharedDisplay() {
    static Display* display = WaylandSession() ? nullptr : XOpenDisplay(nullptr);
    return display;
}

IgnoredXErrors::IgnoredXErrors(Display* display) : m_display(display), m_previous(XSetErrorHandler(IgnoreXError)) {}

IgnoredXErrors::~IgnoredXErrors() {
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
}

} // namespace websaver
