#pragma once

#include <windows.h>

namespace websaver {

// The scale of a monitor as the system gives it, in dots per inch: 96 at 100 %. The program is aware of each
// monitor's scale (its manifest says so), so its windows are laid out in the monitor's own pixels; on a system
// that knows one scale only, that one.
constexpr UINT UnscaledDpi = 96;

// The scale of the monitor that holds most of the area, in the screen's coordinates.
UINT DpiOfMonitorAt(const RECT& area);
// The scale of the monitor that holds most of the window.
UINT DpiOfMonitorOf(HWND window);

// A measure of the system's (GetSystemMetrics) as it is on a monitor of the scale given.
int SystemMetricAtScale(int index, UINT dpi);

// A length laid out at 100 %, in the pixels of a monitor of the scale given.
inline int Scaled(int pixels, UINT dpi) {
    return ::MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(UnscaledDpi));
}

} // namespace websaver
