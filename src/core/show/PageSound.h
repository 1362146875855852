#pragma once

#include <string>

namespace websaver {

// The script that keeps a page silent where the engine cannot mute a page itself: every media element is muted
// as it plays or is turned up, and Web Audio reaches the output through a gain of nought. Run before the page's
// own scripts, in the page's world (its Web Audio) and in one of the show's (its media elements, also where the
// page's scripts are off).
std::string MutingScriptSource();

} // namespace websaver
