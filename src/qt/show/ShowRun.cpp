#include "qt/show/ShowRun.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "core/show/ShowAssembly.h"
#include "platform/DisplayServer.h"
#include "platform/ForeignWindow.h"
#include "platform/ScreenSavePassword.h"
#include "platform/SessionLocker.h"
#include "platform/TerminationRequests.h"
#include "platform/UserFolders.h"
#include "qt/music/QtMediaControlPlayer.h"
#include "qt/show/LockerAnswers.h"
#include "qt/show/WebFullscreenFormP.h"
#include "qt/toolkit/QtTimer.h"
#include "qt/toolkit/ToolkitReports.h"
#include "util/Diagnostics.h"

namespace websaver {

namespace {

// xscreensaver ends a hack with SIGTERM; the show then closes as on any other end, the music stopped and
// the lock released. A request comes on a thread of its own and is handed to the GUI thread, for as long as
// the form exists.
class CloseOnTerminationRequests {
public:
    explicit CloseOnTerminationRequests(TWebFullscreenForm& form) {
        std::lock_guard guard(Lock());
        Form() = &form;
        static const bool watching = WatchTerminationRequests([] {
            std::lock_guard guard(Lock());
            if (TWebFullscreenForm* form = Form())
                QMetaObject::invokeMethod(
                    form, [form] { form->EndShowOnTermination(); }, Qt::QueuedConnection);
        });
        (void)watching;
    }
    ~CloseOnTerminationRequests() {
        std::lock_guard guard(Lock());
        Form() = nullptr;
    }
    CloseOnTerminationRequests(const CloseOnTerminationRequests&) = delete;
    CloseOnTerminationRequests& operator=(const CloseOnTerminationRequests&) = delete;

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static TWebFullscreenForm*& Form() {
        static TWebFullscreenForm* form = nullptr;
        return form;
    }
};

// The system's password check runs on a thread of its own, so that the show goes on while it takes its
// time (PAM waits seconds after a wrong password); the prompt that it asks for comes up in the show's window,
// on the GUI thread. The next prompt after a refused password says that it was wrong.
std::optional<bool> CheckPasswordBesideTheShow(WindowHandle window, TWebFullscreenForm*& form) {
    static bool lastOneWrong = false;
    std::optional<bool> result;
    std::exception_ptr error;
    QEventLoop waiting;
    bool typedOne = false;
    std::thread checker([&] {
        const PasswordPrompt prompt = [&](WindowHandle) {
            std::optional<std::string> typed;
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    if (form)
                        typed = form->AskForPassword(lastOneWrong);
                },
                Qt::BlockingQueuedConnection);
            typedOne = typed.has_value();
            return typed;
        };
        try {
            result = VerifyScreenSavePassword(window, prompt);
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec();
    checker.join();
    if (error)
        std::rethrow_exception(error);
    lastOneWrong = typedOne && result == false;
    return result;
}

class QtShowToolkit final : public ShowToolkit {
public:
    QtShowToolkit(ShowModuleCall& call, FormBrowserFactory makeBrowser)
        : m_call(call), m_makeBrowser(std::move(makeBrowser)) {}

    std::unique_ptr<Timer> MakeTimer() override { return std::make_unique<QtTimer>(); }
    std::unique_ptr<MediaControlPlayer> MakeMediaControlPlayer() override {
        return std::make_unique<QtMediaControlPlayer>();
    }
    void SetCursorVisible(bool visible) override {
        if (visible)
            QGuiApplication::restoreOverrideCursor();
        else
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    }
    // A Wayland client cannot hold the input, so there the show never claims to lock: as it ends, the
    // session's own locker locks the session before the show's windows go. Where no locker is seen to, the
    // user is told so plainly, not only under the diagnostics switch.
    std::optional<bool> VerifyPassword(WindowHandle owner) override {
        if (!WaylandSession())
            return CheckPasswordBesideTheShow(owner, m_form);
        std::string whyNot;
        if (LockTheSession(whyNot) == SessionLockOutcome::Locked)
            Diagnose("the show ends: the session's locker locked the session");
        else
            std::fprintf(stderr, "websaver: the show ends, and the session is not locked: %s\n", whyNot.c_str());
        return true;
    }

    int RunShowForm(const ShowParts& parts) override {
        const StartupPlan& plan = *m_call.plan;
        TWebFullscreenForm form(parts.saver.SaverSettings, parts.state, parts.music, parts.guards,
                                std::move(m_makeBrowser), plan.holdInput && !WaylandSession(), plan.hostWindow,
                                parts.own);
        m_form = &form;
        if (!parts.saver.BrowserProfileFolder.empty() && MakePrivateFolder(parts.saver.BrowserProfileFolder))
            form.KeepBrowserDataIn(parts.saver.BrowserProfileFolder);
        CloseOnTerminationRequests closeOnTermination(form);
        std::optional<LockerAnswers> lockerAnswers;
        if (parts.saver.LockedSaverScreen)
            lockerAnswers.emplace([&form] { form.EndShowOnTermination(); });
        form.ShowOnItsScreens();
        const int exitCode = QApplication::exec();
        m_form = nullptr;
        return exitCode;
    }

private:
    ShowModuleCall& m_call;
    FormBrowserFactory m_makeBrowser;
    TWebFullscreenForm* m_form { nullptr };
};

} // namespace

int RunShow(ShowModuleCall& call, FormBrowserFactory makeBrowser) {
    const StartupPlan& plan = *call.plan;
    // A host window that is gone before the show starts leaves nothing to draw into.
    if (plan.guards == ShowGuardKind::Host && !ForeignWindowRectangle(plan.hostWindow))
        return 0;
    QuietenToolkitReports();
    UseDependableMediaBackend();
    // QtWebEngine asks for it before the application is made, also where it stands in for another engine later.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(*call.argc, call.argv);
    application.setQuitOnLastWindowClosed(false);
    QtShowToolkit toolkit(call, std::move(makeBrowser));
    RunAssembledShow(*call.saver, plan.guards, toolkit);
    // Whatever happened, the cursor is visible again when the show is gone.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    return 0;
}

} // namespace websaver
