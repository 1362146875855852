#include "platform/ScreensaverSuspension.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace websaver {

// The X server keeps a suspension only while the connection that asked for it is open, so the
// connection lives as long as the show.
struct ScreensaverSuspension::Connection {
    Display* display { XOpenDisplay(nullptr) };
    bool suspended { false };
    ~Connection() {
        if (display)
            XCloseDisplay(display);
    }
};

ScreensaverSuspension::ScreensaverSuspension() : m_connection(std::make_unique<Connection>()) {}

ScreensaverSuspension::~ScreensaverSuspension() { SetRunning(false); }

void ScreensaverSuspension::SetRunning(bool running) {
    Display* display = m_connection->display;
    if (!display || running == m_connection->suspended)
        return;
    int eventBase = 0;
    int errorBase = 0;
    if (XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        XScreenSaverSuspend(display, running ? True : False);
    if (running)
        XResetScreenSaver(display);
    XFlush(display);
    m_connection->suspended = running;
}

} // namespace websaver
