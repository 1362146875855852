#pragma once

#include <optional>

#include "platform/WindowHandle.h"

namespace websaver {

struct WindowRectangle {
    int left;
    int top;
    int width;
    int height;
};

// The outer rectangle of another program's window; nothing when there is no such window.
std::optional<WindowRectangle> ForeignWindowRectangle(WindowHandle window);
// The root window of the display; 0 without a display.
WindowHandle RootWindowOfDisplay();

} // namespace websaver
