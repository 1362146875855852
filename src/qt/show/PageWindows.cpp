/*
 * Hides a window the page opened, then cancels it from the event loop: a dialog by reject, any
 * other by close.
 */
#include "qt/show/PageWindows.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace websaver {

void CloseWindowOfThePage(WindowHandle dialog, QWidget* show) {
    QWidget* window = QWidget::find(static_cast<WId>(dialog));
    if (!window || window == show)
        return;
    window->hide();
    // Turns null if the window is deleted before the timer fires.
    QPointer<QWidget> cancelled(window);
    QTimer::singleShot(0, show, [cancelled] {
        if (auto* box = qobject_cast<QDialog*>(cancelled.data()))
            box->reject();
        else if (cancelled)
            cancelled->close();
    });
}

} // namespace websaver
