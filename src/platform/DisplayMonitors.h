#pragma once

#include <vector>

#include "platform/ForeignWindow.h"

namespace websaver {

// The monitors of the display as its server reports them at this moment, the primary one first; empty
// without a display, or where the server cannot say.
std::vector<WindowRectangle> DisplayMonitors();

} // namespace websaver
