/*
 * Judges from the environment which kind of display server the session has, and tests for an X
 * server by opening a connection and closing it again.
 */
#include "platform/DisplayServer.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>

namespace websaver {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool DisplayServerNamed() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

bool WaylandSession() {
    if (!Set("WAYLAND_DISPLAY"))
        return false;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    // WAYLAND_DISPLAY alone is enough; with DISPLAY set as well, the session type has to say
    // wayland.
    return (session && std::strcmp(session, "wayland") == 0) || !Set("DISPLAY");
}

bool XServerAnswers() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace websaver
