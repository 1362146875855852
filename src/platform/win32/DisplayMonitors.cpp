/*
 * Lists the monitors' rectangles with the primary one first, through a callback that the system
 * runs for each monitor before the enumeration returns.
 */
#include "platform/DisplayMonitors.h"

#include <windows.h>

namespace websaver {

std::vector<WindowRectangle> DisplayMonitors() {
    std::vector<WindowRectangle> monitors;
    const MONITORENUMPROC each = [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
        MONITORINFO info {};
        info.cbSize = sizeof info;
        // TRUE continues the enumeration, so a monitor that cannot be queried is merely left out.
        if (!::GetMonitorInfoA(monitor, &info))
            return TRUE;
        auto& list = *reinterpret_cast<std::vector<WindowRectangle>*>(found);
        const RECT& r = info.rcMonitor;
        // Edges become sizes: left 1920 and right 3840 give a width of 1920.
        const WindowRectangle rectangle { r.left, r.top, r.right - r.left, r.bottom - r.top };
        if (info.dwFlags & MONITORINFOF_PRIMARY)
            list.insert(list.begin(), rectangle);
        else
            list.push_back(rectangle);
        return TRUE;
    };
    ::EnumDisplayMonitors(nullptr, nullptr, each, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

} // namespace websaver
