#include "platform/ScreensaverSuspension.h"

#include <windows.h>

namespace websaver {

ScreensaverSuspension::~ScreensaverSuspension() {
    SetRunning(false);
}

// The system starts no other screensaver while it regards one as running. The previous state it reports
// is of no use here.
void ScreensaverSuspension::SetRunning(bool running) {
    if (running == m_suspended)
        return;
    BOOL previous = FALSE;
    ::SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? TRUE : FALSE, &previous, 0);
    m_suspended = running;
}

} // namespace websaver
