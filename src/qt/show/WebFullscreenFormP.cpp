#include "qt/show/WebFullscreenFormP.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QWindow>

#include "platform/ForeignWindow.h"
#include "qt/show/ScreenCovers.h"

namespace websaver {

namespace {

constexpr int StatusBarHeight = 19;

} // namespace

TWebFullscreenForm::TWebFullscreenForm(const TSaverSetting& settings, ShowState& state, ShowMusic& music,
                                       ShowGuards& guards, bool holdInput, WindowHandle hostWindow)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), StatusBar1(new QLabel(this)),
      m_show(
          settings, state, *this, [this] { return CreateBrowser(); }, music, guards),
      m_holdInput(holdInput), m_hostWindow(hostWindow) {
    setWindowTitle("WebFullscreenForm");
    setAttribute(Qt::WA_DeleteOnClose, false);
    FillBlack(*this);

    StatusBar1->setObjectName("StatusBar1");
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
        QTimer::singleShot(0, this, [this] { close(); });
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
    BrowserEvents events;
    events.OnNewWindow2 = [this](bool& cancel) { m_show.IE1NewWindow2(cancel); };
    events.OnDocumentComplete = [this] { m_show.IE1DocumentComplete(); };
    events.OnStatusTextChange = [this](const std::string& text) { m_show.IE1StatusTextChange(text); };
    events.OnTitleChange = [this](const std::string& text) { m_show.IE1StatusTextChange(text); };
    events.OnRenderProcessGone = [this] { m_show.IE1RenderProcessGone(); };
    auto browser = std::make_unique<QtShowBrowser>(this, std::move(events));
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
    if (m_hostWindow == 0)
        m_covers = CoverScreensBesides(screen());
    // While a password guards the end of the show, no other window may take the keyboard or the mouse.
    if (m_holdInput) {
        grabKeyboard();
        grabMouse();
    }
    m_show.FormShow();
    LayOut();
    if (m_hostWindow != 0)
        FollowHost();
}

void TWebFullscreenForm::closeEvent(QCloseEvent* event) {
    if (m_closed) {
        event->accept();
        return;
    }
    m_closed = true;
    releaseKeyboard();
    releaseMouse();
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

// The browser's own dialogs are answered without being shown (see ShowPage); no window of them exists.
void TWebFullscreenForm::CloseDialogWindow(WindowHandle) {}

void TWebFullscreenForm::ShowErrorMessage(const std::string& caption, const std::string& text) {
    QMessageBox::critical(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
}

void TWebFullscreenForm::ShowInformationMessage(const std::string& caption, const std::string& text) {
    QMessageBox::information(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
}

} // namespace websaver
