#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WindowHandle.h"

namespace websaver {

enum class RunMode : int {
    Configuration = 1,
    ConfigurationOnRequest = 2,
    Show = 3,
    Preview = 4,
    PasswordChange = 5,
};

struct StartupState {
    RunMode SaverMode { RunMode::Configuration };
    WindowHandle PreviewParent { 0 };
    WindowHandle PreviousForeground { 0 };
};

// The screensaver command line: the second character of the first argument chooses the mode, and with
// "A" and "P" the second argument is a window. The foreground window is asked for only in show mode.
StartupState ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::function<WindowHandle()>& foregroundWindow);

} // namespace websaver
