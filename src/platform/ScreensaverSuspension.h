#pragma once

namespace websaver {

// While it is on, the desktop's own screensaver and blanking do not start: the show is the screensaver.
class ScreensaverSuspension {
public:
    ScreensaverSuspension() = default;
    ~ScreensaverSuspension();
    ScreensaverSuspension(const ScreensaverSuspension&) = delete;
    ScreensaverSuspension& operator=(const ScreensaverSuspension&) = delete;
    void SetRunning(bool running);

private:
    bool m_suspended { false };
};

} // namespace websaver
