#pragma once

#include <memory>

namespace websaver {

// While it is on, the desktop's own screensaver and blanking do not start: the show is the screensaver.
class ScreensaverSuspension {
public:
    ScreensaverSuspension();
    ~ScreensaverSuspension();
    void SetRunning(bool running);

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace websaver
