/*
 * Turns the parsed command line into a StartupPlan without touching the system. Fields keep their
 * defaults unless a step sets them, so an early return leaves input unheld and the foreground
 * alone.
 */
#include "core/app/StartupPlan.h"

namespace websaver {

namespace {

StartupAction FormAction(RunMode mode) {
    switch (mode) {
    case RunMode::Configuration:
    case RunMode::ConfigurationOnRequest:
        return StartupAction::ConfigurationDialog;
    case RunMode::Show:
        return StartupAction::WebShow;
    case RunMode::Preview:
        return StartupAction::Preview;
    case RunMode::PasswordChange:
        break;
    }
    return StartupAction::Nothing;
}

} // namespace

StartupPlan PlanStartup(const StartupState& startup, bool displayNamed) {
    StartupPlan plan;
    plan.parentWindow = startup.PreviewParent;
    // Decided before the display test, so a password change is not turned into NoDisplay.
    if (startup.SaverMode == RunMode::PasswordChange) {
        plan.action = startup.PreviewParent != 0 ? StartupAction::ChangePassword : StartupAction::Nothing;
        return plan;
    }
    plan.action = FormAction(startup.SaverMode);
    if (startup.HackMode) {
        plan.guards = ShowGuardKind::Host;
        plan.hostWindow = startup.HackWindow;
    }
    // A hack told to draw into the root window has none when the X server did not answer.
    const bool hostWindowMissing = startup.HackMode && startup.HackWindow == 0;
    // Replaces whichever form was chosen above; a hack with window 0 ends here even if a display
    // is named.
    if (!displayNamed || hostWindowMissing) {
        plan.action = StartupAction::NoDisplay;
        return plan;
    }
    // A hosted show leaves input to its host, so only the saver's own WebShow holds it.
    plan.holdInput = plan.action == StartupAction::WebShow && !startup.HackMode;
    plan.restoreForeground = startup.SaverMode == RunMode::Show && startup.PreviousForeground != 0;
    return plan;
}

} // namespace websaver
