#pragma once

#include "platform/WindowHandle.h"

namespace websaver {

// Window handles are 32-bit values on every Windows, so that 32-bit and 64-bit programs can pass them to
// each other; the platform interfaces carry them as such.
void* NativeWindow(WindowHandle window);
WindowHandle WindowHandleOf(void* window);

} // namespace websaver
