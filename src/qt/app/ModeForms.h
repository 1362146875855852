#pragma once

#include "core/app/CommandLine.h"
#include "core/app/LoadSaver.h"
#include "core/app/StartupPlan.h"

namespace websaver {

// Creates the one form of the plan as the main window and runs until it closes; returns the exit code.
int RunModeForm(int& argc, char** argv, const StartupPlan& plan, LoadedSaver& saver);

// The browser process of a show that holds a lock; returns when the show no longer needs it.
int RunPageBrowserProcess(int& argc, char** argv, const PageBrowserArguments& browser);

// Whether Qt has somewhere to show windows: a display server, or a platform plug-in chosen by hand (the
// tests' offscreen one).
bool QtCanShowWindows();

// Qt's platform for the session: its Wayland one in a Wayland session, also where XWayland is reachable,
// unless a platform was chosen by hand. Where Qt's Wayland plug-in is missing, XWayland if an X server answers;
// false, having said why, when nothing can be shown.
bool UseTheSessionsWindowSystem();

} // namespace websaver
