#include <X11/extensions/scrnsaver.h>

#include <optional>
#include <thread>

#include "platform/IdleWatch.h"
#include "platform/x11/SharedDisplay.h"

namespace websaver {

namespace {

using Milliseconds = std::chrono::milliseconds;

// The X server's time since the last input, from its screensaver extension. Waiting for idle, the watch sleeps
// until the time could first be reached; waiting for input after that, it looks once a second, since the
// server says nothing when input comes.
class XIdleWatch final : public IdleWatch {
public:
    XIdleWatch(Display* display, XScreenSaverInfo* info, Milliseconds timeout)
        : m_display(display), m_info(info), m_timeout(timeout) {}
    ~XIdleWatch() override { XFree(m_info); }

    std::string Source() const override { return "MIT-SCREEN-SAVER"; }

    bool AwaitIdle() override {
        for (;;) {
            const auto idle = IdleTime();
            if (!idle)
                return false;
            if (*idle >= m_timeout) {
                m_lastIdle = *idle;
                return true;
            }
            std::this_thread::sleep_for(m_timeout - *idle);
        }
    }

    bool AwaitInput() override {
        for (;;) {
            const auto idle = IdleTime();
            if (!idle)
                return false;
            // The time since the last input only grows until input comes.
            if (*idle < m_lastIdle)
                return true;
            m_lastIdle = *idle;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }

private:
    std::optional<Milliseconds> IdleTime() {
        if (!XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), m_info))
            return std::nullopt;
        return Milliseconds(m_info->idle);
    }

    Display* m_display;
    XScreenSaverInfo* m_info;
    Milliseconds m_timeout;
    Milliseconds m_lastIdle { 0 };
};

} // namespace

std::unique_ptr<IdleWatch> StartXIdleWatch(std::chrono::seconds timeout, std::string& whyNot) {
    Display* display = SharedDisplay();
    if (!display) {
        whyNot = "no X server to ask";
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    XScreenSaverInfo* info =
        XScreenSaverQueryExtension(display, &eventBase, &errorBase) ? XScreenSaverAllocInfo() : nullptr;
    if (!info) {
        whyNot = "the X server has no screensaver extension";
        return nullptr;
    }
    return std::make_unique<XIdleWatch>(display, info, timeout);
}

} // namespace websaver
