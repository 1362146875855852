/*
 * Takes the instance lock, turns the arguments into a startup state, loads the saver and runs the
 * form of the chosen mode. ParseCommandLine fills the state first, and ParseHackArguments may then
 * turn it into a show inside a given window. The lock object lives until main returns, so it spans
 * the whole run.
 */
#include "app/ChangeSaverPassword.h"
#include "app/CommandLine.h"
#include "app/LoadSaver.h"
#include "app/ModeForms.h"
#include <cstdio>
#include <cstdlib>

#include "platform/ForegroundWindow.h"
#include "platform/ForeignWindow.h"
#include "platform/InstanceLock.h"
#include "platform/PasswordChange.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"
#include "platform/StandardStreams.h"

using namespace websaver;

int main(int argc, char** argv) {
    EnsureStandardStreamsOpen();
    // Before anything else: a second start, in any mode, ends at once without reading or showing anything.
    InstanceLock lock("orvindalescreensaverweb");
    if (lock.Result() == InstanceLock::Outcome::HeldByAnother)
        return 0;

    // With argc 0 both ends are argv, which gives an empty list instead of a reversed range.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
    StartupState startup = ParseCommandLine(arguments, CurrentForegroundWindow);
    if (!ParseHackArguments(arguments, std::getenv("XSCREENSAVER_WINDOW"), RootWindowOfDisplay, startup)) {
        std::fputs("websaver: the window to draw into is not a window id\n", stderr);
        return 2;
    }

    auto localMachine = OpenSystemRegistry(RegistryHive::LocalMachine);
    LoadedSaver saver = LoadSaver(ProgramPath(argc > 0 ? argv[0] : nullptr), *localMachine, DefaultInstallFallbacks());

    // Without a parent window the password change goes on to RunModeForm, which returns 0 for it.
    if (startup.SaverMode == RunMode::PasswordChange && startup.PreviewParent != 0) {
        ChangeSaverPassword(startup.PreviewParent, RunSystemPasswordChange);
        return 0;
    }

    const int exitCode = RunModeForm(argc, argv, startup, saver);
    // Hack mode sets PreviousForeground to 0, so it raises no window here.
    if (startup.SaverMode == RunMode::Show && startup.PreviousForeground != 0)
        BringToForeground(startup.PreviousForeground);
    return exitCode;
}
