/*
 * Lists the rectangles of the screen's active monitors as RandR reports them, the primary one
 * first; the list is empty when there is no display or the extension is too old.
 */
#include "platform/DisplayMonitors.h"

#include <X11/extensions/Xrandr.h>

#include "platform/x11/SharedDisplay.h"

namespace websaver {

// A server without monitors of RandR 1.5 has no list of them to give.
std::vector<WindowRectangle> DisplayMonitors() {
    Display* display = SharedDisplay();
    std::vector<WindowRectangle> monitors;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Version 1.4 is turned away here, while 1.5 and 2.0 pass.
    if (!display || !XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 5))
        return monitors;
    IgnoredXErrors ignored(display);
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; info && i < count; ++i) {
        const WindowRectangle monitor { info[i].x, info[i].y, info[i].width, info[i].height };
        // The others keep the server's order: A, B (primary), C comes out as B, A, C.
        if (info[i].primary)
            monitors.insert(monitors.begin(), monitor);
        else
            monitors.push_back(monitor);
    }
    if (info)
        XRRFreeMonitors(info);
    return monitors;
}

} // namespace websaver
