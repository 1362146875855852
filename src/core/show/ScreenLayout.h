#pragma once

#include <vector>

#include "core/settings/ScreenMode.h"
#include "platform/ForeignWindow.h"

namespace websaver {

// The monitors that show a picture of their own, in the order given (the primary one first): a monitor that
// lies within one before it (a clone of it, or a part of it that the user set up) has nothing of its own to
// show.
std::vector<WindowRectangle> MonitorsOfTheirOwn(const std::vector<WindowRectangle>& monitors);

// The monitors cut to the screen that holds them, in the order given: a monitor that some program declared
// larger than the screen, or partly beyond it, covers no more than the screen, and one wholly beyond it is
// left out. When none is left, the screen itself is the one monitor.
std::vector<WindowRectangle> MonitorsWithin(const std::vector<WindowRectangle>& monitors,
                                            const WindowRectangle& screen);

// Whether two lists of monitors are the same, place for place.
bool SameMonitors(const std::vector<WindowRectangle>& a, const std::vector<WindowRectangle>& b);

// The smallest rectangle that holds every monitor; parts of it may lie on no monitor.
WindowRectangle BoundsOf(const std::vector<WindowRectangle>& monitors);

// Where the show's browsers lie, screen by screen, over the monitors (the primary one first): the primary
// monitor, or one across all monitors, or one on each monitor. Nothing without monitors.
std::vector<WindowRectangle> PageAreas(ScreenMode mode, const std::vector<WindowRectangle>& monitors);

} // namespace websaver
