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
    // A show started by xscreensaver draws into the window it is given; see ParseHackArguments.
    bool HackMode { false };
    WindowHandle HackWindow { 0 };
};

// xscreensaver starts its hacks with "-root" or "-window-id <id>", the window also coming in the
// environment variable XSCREENSAVER_WINDOW. Both first arguments already mean a show on the screensaver
// command line (the letters R and W); they make it a show inside that window. Nothing else changes.
// rootWindow is asked for only when no window is named. Returns false for a window id that is no number.
bool ParseHackArguments(const std::vector<std::string>& arguments, const char* environmentWindow,
                        const std::function<WindowHandle()>& rootWindow, StartupState& state);

// The screensaver command line: the second character of the first argument chooses the mode, and with
// "A" and "P" the second argument is a window. The foreground window is asked for only in show mode.
StartupState ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::function<WindowHandle()>& foregroundWindow);

} // namespace websaver
