/*
 * Covers each screen except the show's with a black, frameless window that stays on top. The
 * caller owns the returned widgets, and destroying them uncovers the screens again; a null
 * showScreen matches no screen, so all are covered.
 */
#include "show/ScreenCovers.h"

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
        QPalette black = cover->palette();
        black.setColor(QPalette::Window, Qt::black);
        cover->setPalette(black);
        cover->setAutoFillBackground(true);
        cover->setGeometry(screen->geometry());
        cover->show();
        covers.push_back(std::move(cover));
    }
    return covers;
}

} // namespace websaver
