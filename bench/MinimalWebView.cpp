// The barest programs that show a page with QtWebEngine: the yardsticks for the show's start-up time and
// memory. Nothing is set up that QtWebEngine does not ask for.
//
// minimal_webview URL           a top-level view, showFullScreen, then load. With Qt 6.4 on X11 the view's
//                               window is made anew for the page's GL surface at the first load, and the new
//                               window is never mapped: the program shows nothing, which the benchmark checks.
// minimal_webview --sized URL   the same view given the screen's size and shown as a plain window: the barest
//                               program that does show the page.
// minimal_webview --in-form URL the same view inside a window of the screen's size, as the show's form holds
//                               its browser beside the status bar.
#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const char* mode = argc > 2 ? argv[1] : "";
    const bool inForm = std::strcmp(mode, "--in-form") == 0;
    QWidget form;
    QWebEngineView view(inForm ? &form : nullptr);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (inForm || std::strcmp(mode, "--sized") == 0) {
        view.resize(screen);
        form.resize(screen);
        (inForm ? static_cast<QWidget&>(form) : view).show();
    } else {
        view.showFullScreen();
    }
    view.load(QUrl(QString::fromLocal8Bit(argv[argc - 1])));
    return application.exec();
}
