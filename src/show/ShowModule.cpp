#include "show/ShowModule.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QSocketNotifier>
#include <cstdio>

#include "app/PasswordDialog.h"
#include "app/QtTimer.h"
#include "app/ShowGuards.h"
#include "music/BackgroundMusic.h"
#include "music/MPEGPlay.h"
#include "music/QtMediaControlPlayer.h"
#include "platform/ForeignWindow.h"
#include "platform/ProcessIdentity.h"
#include "platform/ScreensaverSuspension.h"
#include "platform/TerminationSignals.h"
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
    if (RunsAsSuperuser() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("websaver: running as root, so the web engine runs without its sandbox\n", stderr);
    }
}

// xscreensaver ends a hack with SIGTERM; the show then closes as on any other end, the music stopped and
// the lock released.
void CloseOnTerminationSignals(QWidget& form) {
    const int descriptor = WatchTerminationSignals();
    if (descriptor < 0)
        return;
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form, descriptor] {
        DrainTerminationSignals(descriptor);
        form.close();
    });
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
    CloseOnTerminationSignals(form);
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
