#pragma once

#include "platform/ForeignWindow.h"
#include "platform/WindowHandle.h"

namespace websaver {

// The top-level window that lies above every other one on the screen now, as the window system stacks
// them; 0 when there is none or no window system to ask.
WindowHandle TopmostWindow();

// Whether the window shows now: mapped, and every window it lies in too. Another program may unmap a
// window of ours, and the window system then ends the grabs that it held.
bool WindowViewable(WindowHandle window);

// Shows the window again at the rectangle, above every other window, whatever another program did to it.
void RestoreWindow(WindowHandle window, const WindowRectangle& place);

} // namespace websaver
