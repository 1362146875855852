// The smallest program that shows a page full screen with QtWebEngine: the yardstick for the show's
// start-up time.
#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QWebEngineView view;
    view.setGeometry(QGuiApplication::primaryScreen()->geometry());
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    view.showFullScreen();
    return application.exec();
}
