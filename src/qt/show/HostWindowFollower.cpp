#include "qt/show/HostWindowFollower.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "platform/ForeignWindow.h"

namespace websaver {

namespace {

constexpr int HostWatchMilliseconds = 250;

} // namespace

HostWindowFollower::HostWindowFollower(QWidget& widget, WindowHandle host, std::function<void()> onHostGone)
    : m_widget(widget), m_hostWindow(host), m_host(QWindow::fromWinId(static_cast<WId>(host))),
      m_onHostGone(std::move(onHostGone)) {
    m_widget.setWindowFlags(Qt::FramelessWindowHint);
    m_widget.installEventFilter(this);
    connect(&m_watch, &QTimer::timeout, this, [this] { Follow(); });
    m_watch.start(HostWatchMilliseconds);
}

// Qt makes the widget's native window anew when the browser needs an OpenGL one; the new window goes into the
// host before it shows, never for a moment over the screen.
bool HostWindowFollower::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_widget && event->type() == QEvent::WinIdChange)
        PutIntoHost();
    return QObject::eventFilter(watched, event);
}

void HostWindowFollower::PutIntoHost() {
    if (m_host && m_widget.windowHandle() && m_widget.windowHandle()->parent() != m_host)
        m_widget.windowHandle()->setParent(m_host);
}

bool HostWindowFollower::Follow() {
    auto host = ForeignWindowRectangle(m_hostWindow);
    if (!host) {
        m_watch.stop();
        QTimer::singleShot(0, this, [this] { m_onHostGone(); });
        return false;
    }
    // The browser turns the widget into an OpenGL window, which Qt makes anew; the new one goes back into
    // the host as well.
    m_widget.winId();
    PutIntoHost();
    if (m_widget.geometry() != QRect(0, 0, host->width, host->height))
        m_widget.setGeometry(0, 0, host->width, host->height);
    return true;
}

} // namespace websaver
