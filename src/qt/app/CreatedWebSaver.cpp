#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/app/ChangeSaverPassword.h"
#include "core/app/CommandLine.h"
#include "core/app/LoadSaver.h"
#include "core/app/StartupPlan.h"
#include "platform/ForegroundWindow.h"
#include "platform/ForeignWindow.h"
#include "platform/InstanceLock.h"
#include "platform/PasswordChange.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"
#include "platform/StandardStreams.h"
#include "qt/app/ModeForms.h"

using namespace websaver;

namespace {

constexpr int ExitNoDisplay = 1;
constexpr int ExitBadWindow = 2;

} // namespace

int main(int argc, char** argv) {
    EnsureStandardStreamsOpen();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
    // The browser process of a locked show belongs to that show, which holds the lock.
    if (auto browser = ParsePageBrowserArguments(arguments)) {
        const int exitCode = QtCanShowWindows() ? RunPageBrowserProcess(argc, argv, *browser) : ExitNoDisplay;
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    // Before anything else: a second start, in any mode, ends at once without reading or showing anything.
    // A hack's host owns its instances instead.
    std::optional<InstanceLock> lock;
    if (!IsHackCommandLine(arguments)) {
        lock.emplace("orvindalescreensaverweb");
        if (lock->Result() == InstanceLock::Outcome::HeldByAnother)
            return 0;
    }

    StartupState startup = ParseCommandLine(arguments, CurrentForegroundWindow);
    if (!ParseHackArguments(arguments, std::getenv("XSCREENSAVER_WINDOW"), RootWindowOfDisplay, startup)) {
        std::fputs("websaver: the window to draw into is not a window id\n", stderr);
        return ExitBadWindow;
    }

    auto localMachine = OpenSystemRegistry(RegistryHive::LocalMachine);
    LoadedSaver saver = LoadSaver(ProgramPath(argc > 0 ? argv[0] : nullptr), *localMachine, DefaultInstallFallbacks());
    if (saver.SettingsProblem)
        std::fprintf(stderr, "websaver: %s\n", saver.SettingsProblem->c_str());

    const StartupPlan plan = PlanStartup(startup, QtCanShowWindows());
    int exitCode = 0;
    switch (plan.action) {
    case StartupAction::ChangePassword:
        ChangeSaverPassword(plan.parentWindow, RunSystemPasswordChange);
        return 0;
    case StartupAction::Nothing:
        return 0;
    case StartupAction::NoDisplay:
        // Qt would abort without a display to show on; a saver started that way just says so.
        std::fputs("websaver: there is no display to show on\n", stderr);
        exitCode = ExitNoDisplay;
        break;
    case StartupAction::ConfigurationDialog:
    case StartupAction::WebShow:
    case StartupAction::Preview:
        exitCode = RunModeForm(argc, argv, plan, saver);
        break;
    }
    if (plan.restoreForeground)
        BringToForeground(startup.PreviousForeground);
    // Once a show has given the screen back, the process ends at once: the web engine and a sound output
    // that did not let go may still hold threads, which the libraries' own clean-up at exit would trip
    // over. Nothing of the show is left to save; the kernel releases the lock and the connections.
    if (plan.action == StartupAction::WebShow) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
