#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "platform/WindowHandle.h"

class QWidget;
class QWindow;

namespace websaver {

// Keeps a top-level widget inside a window of another program (a screensaver host's, or the show's page
// area for its browser process), at that window's size, and reports when that window is gone.
class HostWindowFollower final : public QObject {
public:
    HostWindowFollower(QWidget& widget, WindowHandle host, std::function<void()> onHostGone);
    // Puts the widget into the host window again and gives it the host's size; false once the host is gone.
    bool Follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PutIntoHost();

    QWidget& m_widget;
    WindowHandle m_hostWindow;
    QWindow* m_host;
    std::function<void()> m_onHostGone;
    QTimer m_watch;
};

} // namespace websaver
