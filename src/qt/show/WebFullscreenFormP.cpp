#include "qt/show/WebFullscreenFormP.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "platform/ForeignWindow.h"
#include "platform/WindowStacking.h"
#include "qt/show/ScreenCovers.h"

namespace websaver {

namespace {

constexpr int StatusBarHeight = 19;
constexpr int StackingWatchMilliseconds = 200;

} // namespace

TWebFullscreenForm::TWebFullscreenForm(const TSaverSetting& settings, ShowState& state, ShowMusic& music,
                                       ShowGuards& guards, bool holdInput, WindowHandle hostWindow)
    : QWidget(nullptr, ShowWindowFlags(holdInput)), StatusBar1(new QLabel(this)),
      m_show(
          settings, state, *this, [this] { return CreateBrowser(); }, music, guards),
      m_holdInput(holdInput), m_hostWindow(hostWindow) {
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
    StatusBar1->hide();

    Timer1.SetInterval(100);
    Timer1.OnTimer = [this] { m_show.Timer1Timer(); };
    MouseTimer.SetInterval(2000);
    MouseTimer.OnTimer = [this] { m_show.MouseTimerTimer(); };
    MouseTimer.SetEnabled(true);

    ApplicationEvents1.OnMessage = [this](const ShowMessage& message, bool& handled) {
        m_show.ApplicationEvents1Message(message, handled);
    };
    if (m_hostWindow != 0)
        EmbedIntoHost();
    else
        ApplicationEvents1.Enable();
    if (m_holdInput)
        connect(&m_stackingWatch, &QTimer::timeout, this, [this] { KeepOnTopAndHoldInput(); });
}

namespace {

constexpr int HostWatchMilliseconds = 250;

} // namespace

void TWebFullscreenForm::EmbedIntoHost() {
    setWindowFlags(Qt::FramelessWindowHint);
    m_host = QWindow::fromWinId(m_hostWindow);
    FollowHost();
    connect(&m_hostWatch, &QTimer::timeout, this, [this] { FollowHost(); });
    m_hostWatch.start(HostWatchMilliseconds);
}

// The show takes the host window's size, and ends when the host destroys the window.
void TWebFullscreenForm::FollowHost() {
    auto host = ForeignWindowRectangle(m_hostWindow);
    if (!host) {
        m_hostWatch.stop();
        QTimer::singleShot(0, this, [this] { EndShow(); });
        return;
    }
    // The browser turns the form into an OpenGL window, which Qt makes anew; the new one goes back into
    // the host as well.
    winId();
    if (m_host && windowHandle() && windowHandle()->parent() != m_host)
        windowHandle()->setParent(m_host);
    if (geometry() != QRect(0, 0, host->width, host->height))
        setGeometry(0, 0, host->width, host->height);
}

TWebFullscreenForm::~TWebFullscreenForm() = default;

std::unique_ptr<ShowBrowser> TWebFullscreenForm::CreateBrowser() {
    auto browser = std::make_unique<QtShowBrowser>(this, m_show.BrowserEventHandlers(), m_profileFolder);
    m_browser = browser.get();
    m_browser->View()->show();
    LayOut();
    return browser;
}

void TWebFullscreenForm::LayOut() {
    const int statusHeight = StatusBar1->isVisible() ? StatusBarHeight : 0;
    StatusBar1->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
    if (m_browser && m_show.IE1())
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
    if (m_hostWindow == 0) {
        CoverEveryScreen();
        FollowScreens();
    }
    if (m_holdInput) {
        KeepOnTopAndHoldInput();
        m_stackingWatch.start(StackingWatchMilliseconds);
    }
    m_show.FormShow();
    LayOut();
    if (m_hostWindow != 0)
        FollowHost();
}

void TWebFullscreenForm::EndShow() {
    m_ending = true;
    close();
}

void TWebFullscreenForm::EndShowOnTermination() {
    if (!m_closed) {
        m_show.TerminationRequested();
        return;
    }
    if (QWidget* message = QApplication::activeModalWidget())
        message->close();
}

void TWebFullscreenForm::closeEvent(QCloseEvent* event) {
    if (m_closed) {
        event->accept();
        return;
    }
    // A request to close from outside (another program's window-close request, a key of the window
    // manager) is input that asks the show to end: it passes the same password check as a key.
    if (!m_ending) {
        event->ignore();
        QTimer::singleShot(0, this, [this] {
            if (!m_closed && !m_show.CheckingPassword())
                m_show.RequestClose();
        });
        return;
    }
    m_closed = true;
    m_stackingWatch.stop();
    if (m_grabbingWindow != 0 && windowHandle()) {
        windowHandle()->setKeyboardGrabEnabled(false);
        windowHandle()->setMouseGrabEnabled(false);
    }
    m_grabbingWindow = 0;
    m_show.FormClose();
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
    StatusBar1->setText(QString::fromStdString(text));
}

void TWebFullscreenForm::HideForm() {
    hide();
    for (auto& cover : m_covers)
        cover->hide();
}

// The browser's script dialogs are answered without being shown (see ShowPage); a window of the page's own
// that is about to show is hidden at once and cancelled once its opener has returned.
void TWebFullscreenForm::CloseDialogWindow(WindowHandle dialog) {
    QWidget* window = QWidget::find(static_cast<WId>(dialog));
    if (!window || window == this)
        return;
    window->hide();
    QPointer<QWidget> cancelled(window);
    QTimer::singleShot(0, this, [cancelled] {
        if (auto* box = qobject_cast<QDialog*>(cancelled.data()))
            box->reject();
        else if (cancelled)
            cancelled->close();
    });
}

void TWebFullscreenForm::ShowErrorMessage(const std::string& caption, const std::string& text) {
    QMessageBox::critical(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
}

// The closing message comes up above every window, always-on-top ones included, with the focus, so that the
// OK it waits for can be seen and given.
void TWebFullscreenForm::ShowInformationMessage(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
}

// Every screen but the form's own gets a black cover; the form covers the primary screen.
void TWebFullscreenForm::CoverEveryScreen() {
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        if (geometry() != primary->geometry())
            setGeometry(primary->geometry());
        m_covers = CoverScreensBesides(primary, ShowWindowFlags(m_holdInput));
    }
}

// A screen added, removed or moved during the show is covered again at once.
void TWebFullscreenForm::FollowScreens() {
    auto recover = [this] {
        if (!m_closed)
            CoverEveryScreen();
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

// Other windows may come up over the show (a panel, an always-on-top window, one that opens later), and
// the grabs fail while the window is not yet viewable and end when Qt makes its native window anew; so
// both are checked a few times a second and taken again. While the password dialog is open, it holds the
// input itself.
void TWebFullscreenForm::KeepOnTopAndHoldInput() {
    if (m_closed || !isVisible() || !windowHandle())
        return;
    if (m_show.CheckingPassword()) {
        m_grabbingWindow = 0;
        return;
    }
    const WindowHandle topmost = TopmostWindow();
    bool ours = topmost == static_cast<WindowHandle>(winId());
    for (const auto& cover : m_covers)
        ours = ours || topmost == static_cast<WindowHandle>(cover->winId());
    if (!ours && topmost != 0) {
        for (const auto& cover : m_covers)
            cover->raise();
        raise();
    }
    if (m_grabbingWindow != winId()) {
        // The focus as well, so that no key goes astray while the grabs are being taken again.
        activateWindow();
        const bool keyboard = windowHandle()->setKeyboardGrabEnabled(true);
        const bool pointer = windowHandle()->setMouseGrabEnabled(true);
        m_grabbingWindow = keyboard && pointer ? winId() : 0;
    }
}

} // namespace websaver
