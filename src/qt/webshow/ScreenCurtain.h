#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <functional>

class QLabel;
class QPixmap;
class QWebEngineView;
class QWidget;

namespace websaver {

// A view drawn out of sight has no picture yet when it comes into place: until the web engine has drawn it
// there, a picture of what the screen showed lies over it. The engine may draw a page that loaded out of
// sight only once it is on the screen, and until then the view still holds whatever it showed last (an
// error page that failed, the empty page that a page that left became), so the page counts as drawn once
// the view shows another picture than the one it had when its page was asked for. The curtain says so, or
// that it has lain long enough, in case the new page looks just like the old picture.
class ScreenCurtain {
public:
    ScreenCurtain(QWidget* area, std::function<void()> drawn, std::function<void()> timeUp);

    void Raise(const QPixmap& picture, const QWebEngineView& view, QImage staleFrame);
    // The curtain goes a moment after the word, so that the engine's first frame is on the screen by then.
    void Drop();
    void KeepOnTop();

    // What the view shows now, as the engine last drew it.
    static QImage FrameOf(const QWebEngineView& view);

private:
    void Look();

    QLabel* m_picture;
    std::function<void()> m_drawn;
    std::function<void()> m_timeUp;
    QTimer m_watch;
    QElapsedTimer m_since;
    const QWebEngineView* m_view { nullptr };
    QImage m_staleFrame;
};

} // namespace websaver
