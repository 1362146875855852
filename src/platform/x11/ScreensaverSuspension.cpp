#include "platform/ScreensaverSuspension.h"

#include <X11/extensions/scrnsaver.h>

#include "platform/x11/SharedDisplay.h"

namespace websaver {

// The X server keeps a suspension only while the connection that asked for it is open; the shared
// connection stays open until the process ends, so a show that dies cannot leave the desktop suspended.
ScreensaverSuspension::~ScreensaverSuspension() {
    SetRunning(false);
}

void ScreensaverSuspension::SetRunning(bool running) {
    Display* display = SharedDisplay();
    if (!display || running == m_suspended)
        return;
    int eventBase = 0;
    int errorBase = 0;
    if (XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        XScreenSaverSuspend(display, running ? True : False);
    if (running)
        XResetScreenSaver(display);
    XFlush(display);
    m_suspended = running;
}

} // namespace websaver
