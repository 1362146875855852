/*
 * Works out from monitor rectangles where pages are shown: dropping covered monitors, clipping to
 * the screen, comparing layouts and choosing the page areas for a mode. The functions keep no
 * state and preserve the order given, on which PageAreas relies when it takes the first monitor as
 * the primary one.
 */
#include "core/show/ScreenLayout.h"

#include <algorithm>

namespace websaver {

namespace {

bool Contains(const WindowRectangle& outer, const WindowRectangle& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

} // namespace

std::vector<WindowRectangle> MonitorsOfTheirOwn(const std::vector<WindowRectangle>& monitors) {
    std::vector<WindowRectangle> own;
    for (const WindowRectangle& monitor : monitors) {
        if (monitor.width <= 0 || monitor.height <= 0)
            continue;
        // Only monitors already kept are compared, so order matters: of two equal rectangles the
        // first stays, while a small monitor listed before a larger one around it is kept along
        // with it.
        if (std::none_of(own.begin(), own.end(), [&](const WindowRectangle& kept) { return Contains(kept, monitor); }))
            own.push_back(monitor);
    }
    return own;
}

std::vector<WindowRectangle> MonitorsWithin(const std::vector<WindowRectangle>& monitors,
                                            const WindowRectangle& screen) {
    std::vector<WindowRectangle> within;
    for (const WindowRectangle& monitor : monitors) {
        const int left = std::max(monitor.left, screen.left);
        const int top = std::max(monitor.top, screen.top);
        // Starting from 0LL makes the sums long long, so edges far out cannot overflow int. On a
        // screen 1920 wide at 0, a monitor at 1800 with width 400 ends at 1920 and keeps 120.
        const long long right =
            std::min<long long>(0LL + monitor.left + monitor.width, 0LL + screen.left + screen.width);
        const long long bottom =
            std::min<long long>(0LL + monitor.top + monitor.height, 0LL + screen.top + screen.height);
        // A monitor that only touches the screen's edge has right equal to left and is left out.
        if (right > left && bottom > top)
            within.push_back({ left, top, static_cast<int>(right - left), static_cast<int>(bottom - top) });
    }
    if (within.empty() && screen.width > 0 && screen.height > 0)
        within.push_back(screen);
    return within;
}

bool SameMonitors(const std::vector<WindowRectangle>& a, const std::vector<WindowRectangle>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const WindowRectangle& x, const WindowRectangle& y) {
        return x.left == y.left && x.top == y.top && x.width == y.width && x.height == y.height;
    });
}

WindowRectangle BoundsOf(const std::vector<WindowRectangle>& monitors) {
    if (monitors.empty())
        return { 0, 0, 0, 0 };
    // Right and bottom are one past the last pixel. Monitors 1920 wide at 0 and 1280 wide at -1280
    // give left -1280, right 1920 and width 3200.
    int left = monitors.front().left;
    int top = monitors.front().top;
    int right = left + monitors.front().width;
    int bottom = top + monitors.front().height;
    for (const WindowRectangle& monitor : monitors) {
        left = std::min(left, monitor.left);
        top = std::min(top, monitor.top);
        right = std::max(right, monitor.left + monitor.width);
        bottom = std::max(bottom, monitor.top + monitor.height);
    }
    return { left, top, right - left, bottom - top };
}

std::vector<WindowRectangle> PageAreas(ScreenMode mode, const std::vector<WindowRectangle>& monitors) {
    if (monitors.empty())
        return {};
    switch (mode) {
    case ScreenMode::Separate:
    case ScreenMode::Mirror:
        return monitors;
    case ScreenMode::Span:
        return { BoundsOf(monitors) };
    case ScreenMode::Primary:
        break;
    }
    return { monitors.front() };
}

} // namespace websaver
