#pragma once

#include <QTimer>

#include "util/Timer.h"

namespace websaver {

// The core's timer on the Qt event loop. An error that escapes the handler is dropped here: the event
// loop must not unwind, and a running show shows no error boxes.
class QtTimer final : public Timer {
public:
    QtTimer();
    void SetInterval(int milliseconds) override;
    int Interval() const override { return m_interval; }
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return m_enabled; }

    static TimerFactory Factory();

private:
    void Restart();

    QTimer m_timer;
    int m_interval { 0 };
    bool m_enabled { false };
};

} // namespace websaver
