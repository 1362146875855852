#include "win32/toolkit/MonitorScale.h"

namespace websaver {

namespace {

// GetDpiForMonitor came with Windows 8.1, in a library of its own; an older system has the screen's one scale.
UINT DpiOfMonitor(HMONITOR monitor) {
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = [] {
        HMODULE library = ::LoadLibraryA("shcore.dll");
        return library ? reinterpret_cast<GetDpiForMonitorFunction>(
                             reinterpret_cast<void*>(::GetProcAddress(library, "GetDpiForMonitor")))
                       : nullptr;
    }();
    constexpr int EffectiveDpi = 0;
    UINT x = 0;
    UINT y = 0;
    if (getDpiForMonitor && monitor && SUCCEEDED(getDpiForMonitor(monitor, EffectiveDpi, &x, &y)) && y > 0)
        return y;
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : UnscaledDpi;
}

} // namespace

UINT DpiOfMonitorAt(const RECT& area) {
    return DpiOfMonitor(::MonitorFromRect(&area, MONITOR_DEFAULTTOPRIMARY));
}

// GetSystemMetricsForDpi came with Windows 10; before it, the system's measures are those of its one scale.
int SystemMetricAtScale(int index, UINT dpi) {
    using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
    static const auto getSystemMetricsForDpi = reinterpret_cast<GetSystemMetricsForDpiFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
    return getSystemMetricsForDpi ? getSystemMetricsForDpi(index, dpi) : ::GetSystemMetrics(index);
}

UINT DpiOfMonitorOf(HWND window) {
    return DpiOfMonitor(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
}

} // namespace websaver
