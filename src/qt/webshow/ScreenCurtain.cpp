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

// Before a page that came on the screen has drawn itself there, the engine may give a frame of its own white
// background alone, which would show as a white flash (seen on a busy machine); only a frame with more in it
// counts as the page's. A grid of points tells; a page that is white at each of them keeps the curtain until
// its time is up, which costs it no more than that moment.
bool IsTheEnginesBlankFrame(const QImage& frame) {
    if (frame.isNull())
        return true;
    constexpr int Points = 24;
    for (int i = 0; i < Points; ++i) {
        for (int j = 0; j < Points; ++j) {
            const QPoint point((2 * i + 1) * frame.width() / (2 * Points), (2 * j + 1) * frame.height() / (2 * Points));
            if ((frame.pixel(point) & 0xFFFFFF) != 0xFFFFFF)
                return false;
        }
    }
    return true;
}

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
    } else if (const QImage frame = FrameOf(*m_view); frame != m_staleFrame && !IsTheEnginesBlankFrame(frame)) {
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
