#include "qt/show/ScreenCovers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace websaver {

std::vector<std::unique_ptr<QWidget>> CoverScreensBesides(const QScreen* showScreen) {
    std::vector<std::unique_ptr<QWidget>> covers;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == showScreen)
            continue;
        auto cover =
            std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        FillBlack(*cover);
        cover->setGeometry(screen->geometry());
        cover->show();
        covers.push_back(std::move(cover));
    }
    return covers;
}

void FillBlack(QWidget& widget) {
    QPalette black = widget.palette();
    black.setColor(QPalette::Window, Qt::black);
    widget.setPalette(black);
    widget.setAutoFillBackground(true);
}

} // namespace websaver
