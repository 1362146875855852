#pragma once

#include "util/Timer.h"
#include "win32/toolkit/MessageWindow.h"

namespace websaver {

// The core's timer over a window timer: it fires from the message loop of the thread that made it, as
// the show's Timer1 and MouseTimer do.
class Win32Timer final : public Timer {
public:
    Win32Timer();
    ~Win32Timer() override;

    void SetInterval(int milliseconds) override;
    int Interval() const override { return m_interval; }
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return m_enabled; }

    static TimerFactory Factory();

private:
    void Apply();

    MessageWindow m_window;
    int m_interval { 1000 };
    bool m_enabled { false };
};

} // namespace websaver
