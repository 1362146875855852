#pragma once

#include <cstdint>
#include <string>

namespace websaver {

// The script that scrolls a page that is on the screen: down at pixelsPerSecond, or so that it reaches its
// bottom a moment before overSeconds are up; at the bottom it pauses, then starts again from the top. It
// moves in the page's own frame loop, so that it is as smooth as the page's drawing, hides the page's scroll
// bars, and leaves a page no taller than the screen still. Empty when the page stays still.
std::string ScrollScriptSource(int32_t pixelsPerSecond, int32_t overSeconds);

} // namespace websaver
