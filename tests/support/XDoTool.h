#pragma once

#include <string>

#include "support/RunCommand.h"

namespace websaver::support {

// Runs xdotool on the display; the first line of what it prints (a window found by a search), without its
// line break.
inline std::string XDoTool(const std::string& display, const std::string& arguments) {
    std::string output = RunCommand("DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null").output;
    return output.substr(0, output.find('\n'));
}

} // namespace websaver::support
