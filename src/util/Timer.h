#pragma once

#include <functional>
#include <memory>

namespace websaver {

// A repeating timer on the thread that owns it. The front end runs it on its event loop; tests fire it
// by hand.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;

    std::function<void()> OnTimer;
};

using TimerFactory = std::function<std::unique_ptr<Timer>()>;

} // namespace websaver
