/*
 * Runs one start of the saver from lock to exit code. Command line and loaded settings are
 * gathered first, PlanStartup turns the command line into a plan, and the switch carries it out,
 * leaving windows to the front end. The action is returned beside the exit code, so a caller can
 * tell what was done.
 */
#include "core/app/SaverStartup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/app/ChangeSaverPassword.h"
#include "core/app/CommandLine.h"
#include "core/lock/LockerCommands.h"
#include "platform/ForegroundWindow.h"
#include "platform/ForeignWindow.h"
#include "platform/InstanceLock.h"
#include "platform/PasswordChange.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"

namespace websaver {

namespace {

constexpr int ExitNoDisplay = 1;
constexpr int ExitBadWindow = 2;

} // namespace

SaverRun RunSaver(const std::vector<std::string>& arguments, const char* argv0, SaverFrontEnd& frontEnd) {
    // Before anything else: a second start, in any mode, ends at once without reading or showing anything.
    // A hack's host owns its instances instead.
    const bool hack = frontEnd.RunsAsHack() && IsHackCommandLine(arguments);
    // Declared at function level so that the lock object lasts until RunSaver returns, through the
    // whole form; it stays empty for a hack.
    std::optional<InstanceLock> lock;
    if (!hack) {
        lock.emplace(SaverInstanceLockName);
        // The default SaverRun is returned: exit code 0 and no action.
        if (lock->Result() == InstanceLock::Outcome::HeldByAnother)
            return {};
    }

    StartupState startup = ParseCommandLine(arguments, CurrentForegroundWindow);
    // Checked before the load sequence, so a bad window id ends with status 2 and no settings are
    // read.
    if (hack && !ParseHackArguments(arguments, std::getenv("XSCREENSAVER_WINDOW"), RootWindowOfDisplay, startup)) {
        std::fputs("websaver: the window to draw into is not a window id\n", stderr);
        return { ExitBadWindow, StartupAction::Nothing };
    }

    auto localMachine = OpenSystemRegistry(RegistryHive::LocalMachine);
    LoadedSaver saver = LoadSaver(ProgramPath(argv0), *localMachine, DefaultInstallFallbacks());
    if (saver.SettingsProblem)
        std::fprintf(stderr, "websaver: %s\n", saver.SettingsProblem->c_str());
    // Without a hack the screen stays empty, which the test below counts as screen 0, so the music
    // setting is kept.
    if (hack)
        saver.LockedSaverScreen = LockedSaverScreen(arguments);
    // A lock's saver beside the primary screen's shows its pages in silence.
    if (saver.LockedSaverScreen.value_or(0) > 0)
        saver.SaverSettings.PlayMusic = false;

    const StartupPlan plan = PlanStartup(startup, frontEnd.CanShowWindows());
    SaverRun run { 0, plan.action };
    // The password change and Nothing return from inside the switch; the other actions break out
    // to reach the foreground step.
    switch (plan.action) {
    case StartupAction::ChangePassword:
        ChangeSaverPassword(plan.parentWindow, RunSystemPasswordChange);
        return run;
    case StartupAction::Nothing:
        return run;
    case StartupAction::NoDisplay:
        std::fputs("websaver: there is no display to show on\n", stderr);
        run.exitCode = ExitNoDisplay;
        break;
    case StartupAction::ConfigurationDialog:
    case StartupAction::WebShow:
    case StartupAction::Preview:
        run.exitCode = frontEnd.RunForm(plan, saver);
        break;
    }
    if (plan.restoreForeground)
        BringToForeground(startup.PreviousForeground);
    return run;
}

} // namespace websaver
