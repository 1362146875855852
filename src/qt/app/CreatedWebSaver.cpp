#include <cstdio>
#include <cstdlib>

#include "core/app/CommandLine.h"
#include "core/app/SaverStartup.h"
#include "core/lock/Authenticator.h"
#include "core/lock/LockerCommands.h"
#include "platform/PasswordAuthentication.h"
#include "platform/StandardStreams.h"
#include "platform/WebFetch.h"
#include "qt/app/ModeForms.h"

using namespace websaver;

namespace {

constexpr int ExitNoDisplay = 1;

class QtFrontEnd final : public SaverFrontEnd {
public:
    QtFrontEnd(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}
    bool CanShowWindows() const override { return QtCanShowWindows(); }
    bool RunsAsHack() const override { return true; }
    int RunForm(const StartupPlan& plan, LoadedSaver& saver) override {
        return RunModeForm(m_argc, m_argv, plan, saver);
    }

private:
    int& m_argc;
    char** m_argv;
};

} // namespace

int main(int argc, char** argv) {
    EnsureStandardStreamsOpen();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
    // A list of pages is fetched apart from the show, which may hold a lock.
    if (!arguments.empty() && arguments[0] == FetchHelperArgument) {
        const int exitCode = RunFetchHelper(arguments);
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    // A lock's saver speaks to its locker on its standard streams, which its browser must not inherit.
    if (LockedSaverScreen(arguments))
        SetStandardStreamsAside();
    // The locker's password check runs in a process of its own, with no window and no display.
    if (!arguments.empty() && arguments[0] == AuthenticatorArgument) {
        const int exitCode = RunAuthenticator(stdin, stdout, AuthenticateCurrentUser);
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    if (!UseTheSessionsWindowSystem())
        return ExitNoDisplay;
    // The browser process of a locked show belongs to that show, which holds the lock.
    if (auto browser = ParsePageBrowserArguments(arguments)) {
        const int exitCode = QtCanShowWindows() ? RunPageBrowserProcess(argc, argv, *browser) : ExitNoDisplay;
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    QtFrontEnd frontEnd(argc, argv);
    const SaverRun run = RunSaver(arguments, argc > 0 ? argv[0] : nullptr, frontEnd);
    // Once a show has given the screen back, the process ends at once: the web engine and a sound output
    // that did not let go may still hold threads, which the libraries' own clean-up at exit would trip
    // over. Nothing of the show is left to save; the kernel releases the lock and the connections.
    if (run.action == StartupAction::WebShow) {
        std::fflush(nullptr);
        std::_Exit(run.exitCode);
    }
    return run.exitCode;
}
