#include "show/ShowModule.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "app/PasswordDialog.h"
#include "app/QtTimer.h"
#include "app/ShowGuards.h"
#include "music/BackgroundMusic.h"
#include "music/MPEGPlay.h"
#include "music/QtMediaControlPlayer.h"
#include "platform/ForeignWindow.h"
#include "platform/ScreensaverSuspension.h"
#include "show/WebFullscreenFormP.h"
#include "util/Random.h"

using namespace websaver;

namespace {

class MusicOfTheShow final : public ShowMusic {
public:
    explicit MusicOfTheShow(BackgroundMusic& music) : m_music(music) {}
    void StartBackgroundMusic(const TSaverSetting& settings) override { m_music.StartBackgroundMusic(settings); }
    void ClearMusic() override { m_music.ClearMusic(); }
    void StopMusic() override { m_music.StopMusic(); }

private:
    BackgroundMusic& m_music;
};

// Chromium refuses its sandbox to a process that runs as root; only then does the show go without it.
void AllowTheWebEngineToStart() {
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("websaver: running as root, so the web engine runs without its sandbox\n", stderr);
    }
}

// xscreensaver ends a hack with SIGTERM; the show then closes as on any other end, the music stopped and
// the lock released. The signal only writes a byte; the event loop does the rest.
int g_signalPipe[2] = { -1, -1 };

void WriteSignalByte(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(g_signalPipe[1], &byte, 1);
}

void CloseOnTerminationSignals(QWidget& form, QSocketNotifier*& notifier) {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form] {
        char byte = 0;
        while (::read(g_signalPipe[0], &byte, 1) == 1) {
        }
        form.close();
    });
    struct sigaction action {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(signal, &action, nullptr);
}

void ApplyCursorVisibility(bool visible) {
    if (visible)
        QGuiApplication::restoreOverrideCursor();
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

} // namespace

extern "C" __attribute__((visibility("default"))) int RunWebShow(ShowModuleCall* call) {
    // A host window that is gone before the show starts leaves nothing to draw into.
    if (call->startup->HackMode && !ForeignWindowRectangle(call->startup->HackWindow))
        return 0;
    // This module keeps its own copy of the core; its random generator is seeded here.
    SeedSaverRandomFromClock();
    AllowTheWebEngineToStart();
    UseDependableMediaBackend();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(*call->argc, call->argv);
    application.setQuitOnLastWindowClosed(false);

    const TSaverSetting& settings = call->saver->SaverSettings;
    ShowState state;
    BackgroundMusic music({ [] { return std::make_unique<TMPEGPlayer>(QtTimer::Factory()); },
                            [] { return std::make_unique<QtMediaControlPlayer>(); } });
    music.UseMciForMp3 = settings.MediaPlayerMp3;
    MusicOfTheShow showMusic(music);

    ScreensaverSuspension suspension;
    CursorDisplayCount cursor(ApplyCursorVisibility);
    auto currentUser = OpenSystemRegistry(RegistryHive::CurrentUser);
    QWidget* owner = nullptr;
    SystemShowGuards systemGuards({ [&](bool running) { suspension.SetRunning(running); }, cursor, *currentUser,
                                    [&](WindowHandle) { return AskForPassword(owner); } });
    HostedShowGuards hostedGuards;
    const bool hosted = call->startup->HackMode;
    ShowGuards& guards = hosted ? static_cast<ShowGuards&>(hostedGuards) : systemGuards;

    TWebFullscreenForm form(settings, state, showMusic, guards, !hosted && systemGuards.PasswordRequired(),
                            hosted ? call->startup->HackWindow : 0);
    owner = &form;
    QSocketNotifier* terminationNotifier = nullptr;
    CloseOnTerminationSignals(form, terminationNotifier);
    if (hosted) {
        form.show();
    } else {
        // Without a window manager nobody makes the window full screen: it takes the screen's size itself.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            form.setGeometry(screen->geometry());
        form.showFullScreen();
    }
    application.exec();
    // Whatever happened, the cursor is visible again when the show is gone.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    return 0;
}
