#include "platform/DisplayServer.h"
#include "platform/IdleWatch.h"

namespace websaver {

// A Wayland compositor speaks an idle protocol (wlroots' and KDE's), or, as GNOME's does, offers its idle
// monitor on the session bus; an X server has its screensaver extension, also under GNOME on Xorg.
std::unique_ptr<IdleWatch> IdleWatch::Start(std::chrono::seconds timeout, std::string& whyNot) {
    std::string reasons;
    const auto tried = [&reasons](const std::string& reason) { reasons += (reasons.empty() ? "" : "; ") + reason; };
    std::string why;
    if (WaylandSession()) {
        if (auto watch = StartWaylandIdleWatch(timeout, why))
            return watch;
        tried(why);
    }
    if (auto watch = StartMutterIdleWatch(timeout, why))
        return watch;
    tried(why);
    if (!WaylandSession()) {
        if (auto watch = StartXIdleWatch(timeout, why))
            return watch;
        tried(why);
    }
    whyNot = reasons;
    return nullptr;
}

} // namespace websaver
