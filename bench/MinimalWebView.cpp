// The barest program that shows a page full screen with QtWebEngine: the yardstick for the show's start-up
// time and memory. Nothing is set up that QtWebEngine does not ask for.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWebEngineView view;
    view.showFullScreen();
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    return application.exec();
}
