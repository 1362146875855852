#pragma once

#include <string>
#include <vector>

#include "core/app/LoadSaver.h"
#include "core/app/StartupPlan.h"

namespace websaver {

// The named lock that every saver of the user shares: one saver at a time, in any mode.
constexpr const char* SaverInstanceLockName = "orvindalescreensaverweb";

// What only a front end's toolkit does at start-up.
class SaverFrontEnd {
public:
    virtual ~SaverFrontEnd() = default;
    // Whether the toolkit has somewhere to show windows.
    virtual bool CanShowWindows() const = 0;
    // Whether a screensaver host (xscreensaver) may start the program as its hack in a window it gives.
    virtual bool RunsAsHack() const = 0;
    // The form of the plan as the main window, until it closes; the exit code.
    virtual int RunForm(const StartupPlan& plan, LoadedSaver& saver) = 0;
};

struct SaverRun {
    int exitCode { 0 };
    StartupAction action { StartupAction::Nothing };
};

// The start-up of every saver, in this order: the one-instance lock, the command line, the load sequence,
// the plan, the mode's form or the password change, and the foreground given back after a show.
SaverRun RunSaver(const std::vector<std::string>& arguments, const char* argv0, SaverFrontEnd& frontEnd);

} // namespace websaver
