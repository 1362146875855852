#pragma once

#include "platform/WindowHandle.h"

namespace websaver {

// The window that has the keyboard focus on the desktop; 0 when there is none or no desktop.
WindowHandle CurrentForegroundWindow();
void BringToForeground(WindowHandle window);

} // namespace websaver
