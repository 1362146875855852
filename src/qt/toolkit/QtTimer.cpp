#include "qt/toolkit/QtTimer.h"
#include "util/Diagnostics.h"

namespace websaver {

QtTimer::QtTimer() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        try {
            if (OnTimer)
                OnTimer();
        } catch (...) {
            DiagnoseSwallowedError("a timer handler");
        }
    });
}

// A timer with an interval of 0 never fires, as a window timer of 0 would not.
void QtTimer::Restart() {
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

void QtTimer::SetInterval(int milliseconds) {
    m_interval = milliseconds;
    Restart();
}

void QtTimer::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Restart();
}

TimerFactory QtTimer::Factory() {
    return [] { return std::make_unique<QtTimer>(); };
}

} // namespace websaver
