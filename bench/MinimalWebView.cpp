// The barest program that shows a page full screen with QtWebEngine: the yardstick for the show's start-up
// time and memory. Nothing is set up that QtWebEngine does not ask for.
//
// minimal_webview --in-form URL puts the same view inside a full-screen window of its own, as the show's
// form holds its browser beside the status bar, to tell what that arrangement costs apart from the rest.
#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool inForm = argc > 2 && std::strcmp(argv[1], "--in-form") == 0;
    QWidget form;
    QWebEngineView view(inForm ? &form : nullptr);
    if (inForm) {
        form.showFullScreen();
        view.setGeometry(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()));
        view.show();
    } else {
        view.showFullScreen();
    }
    view.load(QUrl(QString::fromLocal8Bit(argv[argc - 1])));
    return application.exec();
}
