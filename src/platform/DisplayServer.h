#pragma once

namespace websaver {

// Whether the environment names a display server to show windows on.
bool DisplayServerNamed();

// Whether the session's windows are shown by a Wayland compositor: its socket is named, and the session says
// that it is a Wayland one or names no X server. An X server that is reachable too (XWayland) shows only the
// windows of X clients, which a native window may cover, so nothing of the program then speaks X.
bool WaylandSession();

// Whether the X server that DISPLAY names takes a connection.
bool XServerAnswers();

} // namespace websaver
