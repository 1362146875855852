#include "qt/show/WebFullscreenFormP.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "core/show/ScreenLayout.h"
#include "platform/DisplayMonitors.h"
#include "platform/DisplayServer.h"
#include "platform/ForeignWindow.h"
#include "qt/forms/PasswordPrompt.h"
#include "qt/show/LockerRun.h"
#include "qt/show/PageWindows.h"
#include "qt/toolkit/QtText.h"
#include "qt/toolkit/QtTimer.h"
#include "util/Diagnostics.h"

namespace websaver {

namespace {

constexpr int MonitorWatchMilliseconds = 200;
constexpr int GrabRetryMilliseconds = 50;
constexpr int GrabFailuresToTell = 10;

QRect ToQRect(const WindowRectangle& area) {
    return { area.left, area.top, area.width, area.height };
}

WindowRectangle ToWindowRectangle(const QRect& area) {
    return { area.x(), area.y(), area.width(), area.height() };
}

// The monitors with a picture of their own now, the primary one first: as the display server reports them,
// which Qt may not have heard of yet (a monitor moved beyond the desktop's old edge), else as Qt knows them;
// either way within the screen.
std::vector<WindowRectangle> MonitorsNow() {
    std::vector<WindowRectangle> monitors = DisplayMonitors();
    if (monitors.empty()) {
        QScreen* primary = QGuiApplication::primaryScreen();
        const auto add = [&monitors](const QScreen* screen) {
            const QRect area = screen->geometry();
            monitors.push_back({ area.x(), area.y(), area.width(), area.height() });
        };
        if (primary)
            add(primary);
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen != primary)
                add(screen);
        }
    }
    // What another program declares of the monitors never makes a window of the show larger than the screen.
    if (const auto screen = ForeignWindowRectangle(RootWindowOfDisplay()))
        monitors = MonitorsWithin(monitors, *screen);
    return MonitorsOfTheirOwn(monitors);
}

// One page across all monitors needs one window across them, which a Wayland compositor never makes: there
// each monitor shows pages of its own.
OwnShowOptions OnThisDisplay(OwnShowOptions own) {
    if (own.screens == ScreenMode::Span && WaylandSession())
        own.screens = ScreenMode::Separate;
    return own;
}

} // namespace

TWebFullscreenForm::TWebFullscreenForm(const TSaverSetting& settings, ShowState& state, ShowMusic& music,
                                       ShowGuards& guards, FormBrowserFactory makeBrowser, bool holdInput,
                                       WindowHandle hostWindow, OwnShowOptions own)
    : ShowWindow(nullptr, ShowWindowFlags(holdInput)), StatusBar1(new QLabel(this)),
      m_screenMode(hostWindow == 0 ? OnThisDisplay(own).screens : ScreenMode::Primary),
      m_session(
          settings, state, *this, [this](size_t screen) { return CreateBrowser(screen); }, music, guards,
          [] { return std::make_unique<QtTimer>(); }, OnThisDisplay(std::move(own))),
      m_makeBrowser(std::move(makeBrowser)), m_holdInput(holdInput), m_wayland(WaylandSession()),
      m_hostWindow(hostWindow) {
    setWindowTitle("WebFullscreenForm");
    setAttribute(Qt::WA_DeleteOnClose, false);
    FillBlack(*this);

    StatusBar1->setObjectName("StatusBar1");
    // The status bar keeps the desktop's own colours, not the form's black.
    const QPalette desktop = QApplication::palette();
    QPalette bar = StatusBar1->palette();
    bar.setColor(QPalette::Window, desktop.color(QPalette::Window));
    bar.setColor(QPalette::WindowText, desktop.color(QPalette::WindowText));
    StatusBar1->setPalette(bar);
    StatusBar1->setAutoFillBackground(true);
    StatusBar1->setIndent(4);
    // Across all screens the page lies under the status bar, which must then be a window of its own to stay
    // above a browser that draws into a window of its own.
    if (m_screenMode == ScreenMode::Span)
        StatusBar1->setAttribute(Qt::WA_NativeWindow);
    StatusBar1->hide();

    ApplicationEvents1.OnMessage = [this](const ShowMessage& message, bool& handled) {
        Show().ApplicationEvents1Message(message, handled);
    };
    if (m_hostWindow != 0)
        m_host = std::make_unique<HostWindowFollower>(*this, m_hostWindow, [this] { EndShow(); });
    else
        ApplicationEvents1.Enable();
    // The compositor's own shortcuts never reach a client: the show learns of them as the focus leaving it.
    if (m_wayland && m_hostWindow == 0)
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                m_wasActive = true;
            else if (m_wasActive && !m_session.Closed() && isVisible())
                QTimer::singleShot(0, this, [this] { m_session.CloseRequestedFromOutside(); });
        });
    if (m_holdInput) {
        m_monitorWatch.setInterval(MonitorWatchMilliseconds);
        connect(&m_monitorWatch, &QTimer::timeout, this, [this] { WatchMonitors(); });
        m_grabRetry.setSingleShot(true);
        m_grabRetry.setInterval(GrabRetryMilliseconds);
        connect(&m_grabRetry, &QTimer::timeout, this, [this] { HoldInput(); });
    }
    if (m_holdInput || m_wayland)
        qApp->installEventFilter(this);
}

TWebFullscreenForm::~TWebFullscreenForm() = default;

Made<std::unique_ptr<ShowBrowser>> TWebFullscreenForm::CreateBrowser(size_t screen) {
    QWidget* window = screen == 0 ? this : screen <= m_covers.size() ? m_covers[screen - 1].get() : nullptr;
    if (!window)
        return Made<std::unique_ptr<ShowBrowser>>::Failed("the screen has no window of the show");
    auto browser = m_makeBrowser(window, screen, Show().BrowserEventHandlers(screen), m_profileFolder);
    browser->View()->show();
    if (screen == 0) {
        m_browser = browser.get();
        LayOut();
    } else if (window->layout()) {
        window->layout()->addWidget(browser->View());
    }
    return browser;
}

void TWebFullscreenForm::LayOut() {
    const QRect primary = m_primaryArea.isEmpty() ? rect() : m_primaryArea;
    StatusBar1->setGeometry(primary.left(), primary.bottom() + 1 - StatusBarHeight, primary.width(), StatusBarHeight);
    if (!m_browser || !Show().IE1())
        return;
    if (m_screenMode == ScreenMode::Span) {
        m_browser->View()->setGeometry(rect());
        StatusBar1->raise();
        return;
    }
    const int statusHeight = StatusBar1->isVisible() ? StatusBarHeight : 0;
    m_browser->View()->setGeometry(0, 0, width(), height() - statusHeight);
}

void TWebFullscreenForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void TWebFullscreenForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (m_holdInput) {
        m_guard = LockWindowGuard::Start([this](GuardReport report, WindowHandle window) {
            QMetaObject::invokeMethod(
                this, [this, report, window] { TakeGuardReport(report, window); }, Qt::QueuedConnection);
        });
        m_monitorWatch.start();
    }
    if (m_hostWindow == 0) {
        PlaceOnScreens();
        FollowScreens();
    }
    // The grabs come once the window is on the screen, with its first expose; this is in case none comes.
    if (m_holdInput)
        m_grabRetry.start();
    Show().FormShow();
    LayOut();
    if (m_host)
        m_host->Follow();
}

void TWebFullscreenForm::EndShow() {
    m_session.End();
}

void TWebFullscreenForm::EndShowOnTermination() {
    if (!m_session.Closed()) {
        Show().TerminationRequested();
        return;
    }
    if (QWidget* message = QApplication::activeModalWidget())
        message->close();
}

void TWebFullscreenForm::closeEvent(QCloseEvent* event) {
    switch (m_session.CloseRequested()) {
    case CloseAnswer::Done:
        event->accept();
        return;
    case CloseAnswer::Refuse:
        event->ignore();
        QTimer::singleShot(0, this, [this] { m_session.CloseRequestedFromOutside(); });
        return;
    case CloseAnswer::CloseNow:
        break;
    }
    // The guard goes first, so that it does not put back the windows that the closing hides.
    m_guard.reset();
    m_monitorWatch.stop();
    m_grabRetry.stop();
    if (m_inputHeld && windowHandle()) {
        windowHandle()->setKeyboardGrabEnabled(false);
        windowHandle()->setMouseGrabEnabled(false);
    }
    m_inputHeld = false;
    Show().FormClose();
    m_browser = nullptr;
    m_covers.clear();
    event->accept();
    QCoreApplication::exit(0);
}

void TWebFullscreenForm::SetStatusBarVisible(bool visible) {
    StatusBar1->setVisible(visible);
    LayOut();
}

void TWebFullscreenForm::SetStatusText(const std::string& text) {
    StatusBar1->setText(ToQString(text));
}

void TWebFullscreenForm::HideForm() {
    hide();
    for (auto& cover : m_covers)
        cover->hide();
}

// The browser's script dialogs are answered without being shown (see ShowPage); its other windows are closed.
void TWebFullscreenForm::CloseDialogWindow(WindowHandle dialog) {
    CloseWindowOfThePage(dialog, this);
}

void TWebFullscreenForm::ShowErrorMessage(const std::string& caption, const std::string& text) {
    QMessageBox::critical(nullptr, ToQString(caption), ToQString(text));
}

void TWebFullscreenForm::ShowInformationMessage(const std::string& caption, const std::string& text) {
    ShowMessageAboveAll(caption, text);
}

void TWebFullscreenForm::ShowOnItsScreens() {
    if (m_hostWindow != 0) {
        show();
        return;
    }
    // Without a window manager nobody makes the window full screen: it takes its place itself. Across all
    // screens it is larger than any one screen, which full screen would cut it to.
    const std::vector<WindowRectangle> areas = PageAreas(m_screenMode, MonitorsNow());
    if (m_wayland) {
        ShowFullScreenWhere(areas.empty() ? QRect() : ToQRect(areas.front()));
        return;
    }
    if (!areas.empty())
        setGeometry(ToQRect(areas.front()));
    if (m_screenMode == ScreenMode::Span)
        show();
    else
        showFullScreen();
}

// The form holds the first page area: the primary monitor, or all of them for one page across them. Each
// other monitor has a window of its own, which holds that screen's browser or stays black. The show frees the
// browsers of screens that are gone before their windows go, and makes those of new screens once their
// windows are there.
void TWebFullscreenForm::PlaceOnScreens() {
    m_monitors = MonitorsNow();
    if (m_monitors.empty())
        return;
    std::vector<QRect> others;
    if (m_screenMode != ScreenMode::Span) {
        for (size_t i = 1; i < m_monitors.size(); ++i)
            others.push_back(ToQRect(m_monitors[i]));
    }
    if (others.size() < m_covers.size()) {
        Show().SetScreenCount(1 + others.size());
        m_covers.resize(others.size());
    }
    while (m_covers.size() < others.size())
        m_covers.push_back(NewScreenWindow(ShowWindowFlags(m_holdInput)));
    // The guard hears of the new places before the windows move there, so that it never moves them back.
    m_coverPlaces = others;
    m_place = ToQRect(PageAreas(m_screenMode, m_monitors).front());
    m_primaryArea = ToQRect(m_monitors.front()).translated(-m_place.topLeft());
    GuardWindows();
    for (size_t i = 0; i < others.size(); ++i) {
        if (m_wayland) {
            m_covers[i]->ShowFullScreenWhere(others[i]);
            continue;
        }
        m_covers[i]->setGeometry(others[i]);
        m_covers[i]->show();
    }
    if (m_wayland)
        ShowFullScreenWhere(m_place);
    else if (geometry() != m_place)
        setGeometry(m_place);
    GuardWindows();
    Show().SetScreenCount(1 + others.size());
    LayOut();
}

// A screen added, removed or moved during the show is covered again at once; the monitor watch notices what
// Qt does not.
void TWebFullscreenForm::FollowScreens() {
    auto recover = [this] {
        if (!m_session.Closed())
            PlaceOnScreens();
    };
    auto follow = [this, recover](QScreen* screen) { connect(screen, &QScreen::geometryChanged, this, recover); };
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [follow, recover](QScreen* screen) {
        follow(screen);
        recover();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, recover);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, recover);
}

// Whatever another program does to the show's windows, or puts above them, the guard answers from the
// window system's own report; what it cannot do is take the grabs, which belong to Qt's connection.
void TWebFullscreenForm::GuardWindows() {
    if (!m_guard)
        return;
    std::vector<GuardedWindow> windows;
    const auto top = [&windows](QWidget& window, const QRect& place) {
        windows.push_back({ static_cast<WindowHandle>(window.winId()), 0, ToWindowRectangle(place) });
    };
    for (size_t i = 0; i < m_covers.size() && i < m_coverPlaces.size(); ++i)
        top(*m_covers[i], m_coverPlaces[i]);
    if (!m_place.isEmpty())
        top(*this, m_place);
    if (m_prompt)
        windows.push_back({ static_cast<WindowHandle>(m_prompt->winId()), static_cast<WindowHandle>(winId()),
                            ToWindowRectangle(m_prompt->geometry()) });
    m_guard->Guard(std::move(windows));
}

void TWebFullscreenForm::TakeGuardReport(GuardReport report, WindowHandle window) {
    if (m_session.Closed())
        return;
    if (report == GuardReport::Destroyed) {
        ShowWindow* gone = window == static_cast<WindowHandle>(winId()) ? this : nullptr;
        for (const auto& cover : m_covers) {
            if (window == static_cast<WindowHandle>(cover->winId()))
                gone = cover.get();
        }
        if (gone) {
            gone->MakeNativeWindowAnew();
            GuardWindows();
        }
    }
    HoldInput();
}

// The keyboard and the pointer stay with the form from its first frame to its last, also while the password
// is asked for and checked. Another program that holds them keeps the show from them until it lets go; the
// show asks again until it has them.
void TWebFullscreenForm::HoldInput() {
    if (m_session.Closed() || !m_holdInput || !isVisible() || !windowHandle())
        return;
    // The focus as well, so that no key goes astray while the grabs are being taken again.
    activateWindow();
    const bool keyboard = windowHandle()->setKeyboardGrabEnabled(true);
    const bool pointer = windowHandle()->setMouseGrabEnabled(true);
    m_inputHeld = keyboard && pointer;
    if (m_inputHeld) {
        if (m_grabFailures >= GrabFailuresToTell)
            Diagnose("the show holds the keyboard and the pointer now");
        m_grabFailures = 0;
        return;
    }
    // The first tries fail while the window system has not yet shown the window.
    if (++m_grabFailures == GrabFailuresToTell)
        Diagnose("another program holds the keyboard or the pointer: the show is not locked until it lets go");
    m_grabRetry.start();
}

// Monitors that change without Qt hearing of it (a monitor set by hand) are noticed here; the screen stays
// covered meanwhile by the guard's backdrop.
void TWebFullscreenForm::WatchMonitors() {
    if (!m_session.Closed() && isVisible() && m_hostWindow == 0 && !SameMonitors(MonitorsNow(), m_monitors))
        PlaceOnScreens();
}

std::optional<std::string> TWebFullscreenForm::AskForPassword(bool afterAWrongOne) {
    PasswordPrompt prompt(this);
    prompt.Open(m_primaryArea.isEmpty() ? rect() : m_primaryArea, afterAWrongOne);
    m_prompt = &prompt;
    GuardWindows();
    HoldInput();
    std::optional<std::string> typed = prompt.Wait();
    m_prompt = nullptr;
    GuardWindows();
    return typed;
}

bool TWebFullscreenForm::eventFilter(QObject* watched, QEvent* event) {
    // The window system grants grabs only to a window on the screen.
    if (event->type() == QEvent::Expose && watched == windowHandle() && m_shown && !m_inputHeld)
        QTimer::singleShot(0, this, [this] { HoldInput(); });
    // Qt makes a window's native window anew when the window's content needs another kind of surface (a web
    // view in a window that had none); the guard then keeps the new one.
    const auto isShowWindow = [this, watched] {
        return watched == this || std::any_of(m_covers.begin(), m_covers.end(),
                                              [watched](const auto& cover) { return watched == cover.get(); });
    };
    if (event->type() == QEvent::WinIdChange && m_shown && isShowWindow()) {
        // A cover may be gone by then.
        QPointer<ShowWindow> window(static_cast<ShowWindow*>(watched));
        QTimer::singleShot(0, this, [this, window] {
            GuardWindows();
            HoldInput();
            if (m_wayland && window)
                window->AskForFullScreenAgain();
        });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace websaver
