#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace websaver {

// How often the show's web engine was started within the last minute: an engine that goes again and again is
// given up after so many starts, rather than started anew for ever.
class EngineRestarts {
public:
    using Clock = std::chrono::steady_clock;

    void CountAStart(Clock::time_point now = Clock::now()) {
        ForgetTheOld(now);
        m_starts.push_back(now);
    }
    size_t WithinAMinute(Clock::time_point now = Clock::now()) {
        ForgetTheOld(now);
        return m_starts.size();
    }

private:
    void ForgetTheOld(Clock::time_point now) {
        while (!m_starts.empty() && now - m_starts.front() > std::chrono::minutes(1))
            m_starts.pop_front();
    }

    std::deque<Clock::time_point> m_starts;
};

} // namespace websaver
