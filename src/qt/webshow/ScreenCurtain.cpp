#include "qt/webshow/ScreenCurtain.h"

#include <QLabel>
#include <QQuickWidget>
#include <QWebEngineView>
#include <utility>

namespace websaver {

namespace {

constexpr int MostMilliseconds = 1500;
constexpr int WatchMilliseconds = 25;
constexpr int AfterDrawingMilliseconds = 50;

} // namespace

ScreenCurtain::ScreenCurtain(QWidget* area, std::function<void()> drawn, std::function<void()> timeUp)
    : m_picture(new QLabel(area)), m_drawn(std::move(drawn)), m_timeUp(std::move(timeUp)) {
    m_picture->hide();
    QObject::connect(&m_watch, &QTimer::timeout, m_picture, [this] { Look(); });
}

void ScreenCurtain::Raise(const QPixmap& picture, const QWebEngineView& view, QImage staleFrame) {
    m_picture->setPixmap(picture);
    m_picture->setGeometry(m_picture->parentWidget()->rect());
    m_picture->show();
    m_picture->raise();
    m_view = &view;
    m_staleFrame = std::move(staleFrame);
    m_since.start();
    m_watch.start(WatchMilliseconds);
}

void ScreenCurtain::Look() {
    if (m_since.elapsed() >= MostMilliseconds) {
        m_watch.stop();
        m_timeUp();
    } else if (FrameOf(*m_view) != m_staleFrame) {
        m_watch.stop();
        m_drawn();
    }
}

// A curtain raised again meanwhile stays.
void ScreenCurtain::Drop() {
    m_watch.stop();
    QTimer::singleShot(AfterDrawingMilliseconds, m_picture, [this] {
        if (!m_watch.isActive())
            m_picture->hide();
    });
}

void ScreenCurtain::KeepOnTop() {
    m_picture->raise();
}

QImage ScreenCurtain::FrameOf(const QWebEngineView& view) {
    auto* delegate = view.findChild<QQuickWidget*>();
    return delegate ? delegate->grabFramebuffer() : QImage();
}

} // namespace websaver
