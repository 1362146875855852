#include "platform/x11/SharedDisplay.h"

namespace websaver {

namespace {

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

Display* SharedDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

IgnoredXErrors::IgnoredXErrors(Display* display) : m_display(display), m_previous(XSetErrorHandler(IgnoreXError)) {}

IgnoredXErrors::~IgnoredXErrors() {
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
}

} // namespace websaver
