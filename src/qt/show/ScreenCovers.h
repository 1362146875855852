#pragma once

#include <QWidget>
#include <memory>

namespace websaver {

// A window of the show: when another program destroys its native window, it can be made anew.
class ShowWindow : public QWidget {
public:
    using QWidget::QWidget;
    // A new native window in place of the one that is gone, shown again; its native children are made anew
    // with it.
    void MakeNativeWindowAnew();
    // Full screen on the output of the screen that has this area. A Wayland compositor places every window
    // itself: a window asks for full screen on an output, never for a place.
    void ShowFullScreenWhere(const QRect& area);
    void AskForFullScreenAgain();
};

// The flags of the show's windows: frameless and on top. A show that holds the input has windows that the
// window manager leaves alone: it neither frames them, nor stacks windows above them, nor gives the focus
// away from them.
Qt::WindowFlags ShowWindowFlags(bool holdInput);

// A black frameless window for a screen, whose layout takes the screen's browser when it has one.
std::unique_ptr<ShowWindow> NewScreenWindow(Qt::WindowFlags flags);

// Paints the widget's background black, as the show and its covers are.
void FillBlack(QWidget& widget);

} // namespace websaver
