#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace websaver {

// Whether the session has had no input for a while, as its display server tells: the watch sleeps until the
// server reports idle or input, and what keeps a session from idling (a video playing, the protocols' and the
// desktops' inhibitors) keeps it from reporting idle.
class IdleWatch {
public:
    // The watch of the session's display server for the time given, or null with the reason where the server
    // does not say.
    static std::unique_ptr<IdleWatch> Start(std::chrono::seconds timeout, std::string& whyNot);
    virtual ~IdleWatch() = default;

    // What it asks: the protocol or interface, for the diagnostics line.
    virtual std::string Source() const = 0;
    // Returns once the session has been idle for the time; false when the display server is gone.
    virtual bool AwaitIdle() = 0;
    // Returns once there was input after the session became idle; false when the display server is gone.
    virtual bool AwaitInput() = 0;
};

// Each display server's watch, null with the reason where it has none.
std::unique_ptr<IdleWatch> StartWaylandIdleWatch(std::chrono::seconds timeout, std::string& whyNot);
std::unique_ptr<IdleWatch> StartMutterIdleWatch(std::chrono::seconds timeout, std::string& whyNot);
std::unique_ptr<IdleWatch> StartXIdleWatch(std::chrono::seconds timeout, std::string& whyNot);

} // namespace websaver
