#pragma once

#include <functional>
#include <optional>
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

// xscreensaver starts its hacks with "--root" or "--window-id <id>" (before version 6 with one dash), the
// window also coming in the environment variable XSCREENSAVER_WINDOW; ids are decimal or "0x" and hex.
// Every such first argument already means a show on the screensaver command line (the letters R, W and
// "-"); it makes it a show inside that window. Nothing else changes.
// rootWindow is asked for only when no window is named. Returns false for a window id that is no number.
// Whether a screensaver host started the program as its hack. The host then owns the instances: it runs one
// per monitor, and counts a hack that ends at once as a crash to start again, so a hack takes no
// process-wide lock.
bool IsHackCommandLine(const std::vector<std::string>& arguments);

bool ParseHackArguments(const std::vector<std::string>& arguments, const char* environmentWindow,
                        const std::function<WindowHandle()>& rootWindow, StartupState& state);

// A show that holds a lock runs its pages in a browser process of its own, started as the program with
// "--page-browser", the window to draw into (decimal) and, for a saver that keeps its sign-ins, its profile
// folder. The lock's process passes it; nobody else has a use for it.
struct PageBrowserArguments {
    WindowHandle window { 0 };
    std::string profileFolder;
};
std::vector<std::string> PageBrowserCommandLine(const PageBrowserArguments& browser);
// Nothing when the arguments are not a browser process's; a window of 0 when its window is no number.
std::optional<PageBrowserArguments> ParsePageBrowserArguments(const std::vector<std::string>& arguments);

// The screensaver command line: the second character of the first argument chooses the mode, and with
// "A" and "P" the second argument is a window. The foreground window is asked for only in show mode.
StartupState ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::function<WindowHandle()>& foregroundWindow);

} // namespace websaver
