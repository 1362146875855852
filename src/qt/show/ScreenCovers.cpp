#include "qt/show/ScreenCovers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace websaver {

Qt::WindowFlags ShowWindowFlags(bool holdInput) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (holdInput)
        flags |= Qt::BypassWindowManagerHint;
    return flags;
}

void ShowWindow::MakeNativeWindowAnew() {
    hide();
    destroy();
    show();
}

void ShowWindow::ShowFullScreenWhere(const QRect& area) {
    QScreen* target = QGuiApplication::primaryScreen();
    for (QScreen* each : QGuiApplication::screens()) {
        if (each->geometry() == area)
            target = each;
    }
    if (target && screen() != target) {
        // A window on the screen already goes there only when it is shown anew. Qt takes a window's screen
        // from where its geometry lies.
        if (isVisible())
            hide();
        setGeometry(target->geometry());
        setScreen(target);
    }
    if (!isFullScreen() || !isVisible())
        showFullScreen();
}

// A native window made anew is a new surface, whose state the compositor has not heard of.
void ShowWindow::AskForFullScreenAgain() {
    if (QWindow* window = windowHandle(); window && isFullScreen()) {
        window->setWindowStates(Qt::WindowNoState);
        window->setWindowStates(Qt::WindowFullScreen);
    }
}

std::unique_ptr<ShowWindow> NewScreenWindow(Qt::WindowFlags flags) {
    auto window = std::make_unique<ShowWindow>(nullptr, flags);
    FillBlack(*window);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    return window;
}

void FillBlack(QWidget& widget) {
    QPalette black = widget.palette();
    black.setColor(QPalette::Window, Qt::black);
    widget.setPalette(black);
    widget.setAutoFillBackground(true);
}

} // namespace websaver
