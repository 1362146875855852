#include "qt/show/ScreenCovers.h"

#include <QVBoxLayout>
#include <QWidget>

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
