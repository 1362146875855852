#pragma once

#include "platform/WindowHandle.h"

namespace websaver {

// The top-level window that lies above every other one on the screen now, as the window system stacks
// them; 0 when there is none or no window system to ask.
WindowHandle TopmostWindow();

} // namespace websaver
