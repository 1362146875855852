#pragma once

#include <memory>
#include <vector>

#include "util/Timer.h"

namespace websaver::support {

// A timer that fires only when the test says so.
class ManualTimer final : public Timer {
public:
    void SetInterval(int milliseconds) override { m_interval = milliseconds; }
    int Interval() const override { return m_interval; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    bool Enabled() const override { return m_enabled; }
    // Fires once if enabled, as the event loop would.
    void Fire() {
        if (m_enabled && OnTimer)
            OnTimer();
    }

private:
    int m_interval { 0 };
    bool m_enabled { false };
};

// Hands out manual timers and keeps a pointer to each, so that a test can fire them.
class ManualTimers {
public:
    TimerFactory Factory() {
        return [this] {
            auto timer = std::make_unique<ManualTimer>();
            created.push_back(timer.get());
            return timer;
        };
    }
    std::vector<ManualTimer*> created;
};

} // namespace websaver::support
