#pragma once

#include "core/app/CommandLine.h"

namespace websaver {

// What start-up does once the saver is loaded.
enum class StartupAction {
    // The system's password change; no form.
    ChangePassword,
    ConfigurationDialog,
    WebShow,
    Preview,
    // The password change without a parent window: nothing to show, the process ends.
    Nothing,
    // A form is wanted but there is nowhere to show it: the program says so and ends with status 1.
    NoDisplay,
};

// Who guards the show: the saver itself through the system's screensaver services, or a screensaver host
// (xscreensaver) that holds the input, checks the password and decides the end.
enum class ShowGuardKind { System, Host };

// Every decision of start-up, so that a front end follows it and decides nothing of its own.
struct StartupPlan {
    StartupAction action { StartupAction::Nothing };
    ShowGuardKind guards { ShowGuardKind::System };
    // The host's window that a hosted show draws into; 0 for a show of its own.
    WindowHandle hostWindow { 0 };
    // The window that the preview draws into, or the parent of the password change; 0 for none.
    WindowHandle parentWindow { 0 };
    // A show of its own stays above every other window and holds the keyboard and the pointer for as long
    // as it runs, as a screen locker does, so that no window that opens or comes up during the show can
    // take the input that must reach the exit watch and the password check.
    bool holdInput { false };
    // After a show, the window that had the foreground gets it back.
    bool restoreForeground { false };

    bool operator==(const StartupPlan&) const = default;
};

// displayNamed: whether the environment names a display to show windows on.
StartupPlan PlanStartup(const StartupState& startup, bool displayNamed);

} // namespace websaver
