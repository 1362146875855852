#include "qt/web/LoginBrowser.h"

#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

#include "qt/toolkit/ToolkitReports.h"
#include "qt/web/PersistentProfile.h"
#include "qt/web/WebEngineStart.h"

namespace websaver {

namespace {

// As large as the browser windows that sites are made for, but never larger than the screen.
QRect LoginWindowPlace() {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1100, 800);
    QRect place(0, 0, std::min(1100, screen.width() * 9 / 10), std::min(800, screen.height() * 9 / 10));
    place.moveCenter(screen.center());
    return place;
}

} // namespace

int RunLoginBrowser(int argc, char** argv, const std::string& profileFolder, const std::string& address) {
    QuietenToolkitReports();
    AllowTheWebEngineToStart();
    QApplication application(argc, argv);
    std::puts("Sign in in the browser window, then close it: the saver's shows keep the sign-in.");
    std::fflush(stdout);
    QWebEngineProfile* profile = NewPersistentProfile(profileFolder, &application);
    {
        QWebEngineView view;
        auto* page = new QWebEnginePage(profile, &view);
        view.setPage(page);
        view.setWindowTitle(QStringLiteral("Sign in for the saver, then close this window - websaver"));
        view.setGeometry(LoginWindowPlace());
        view.load(QUrl(QString::fromStdString(address)));
        view.show();
        const int status = application.exec();
        // The page goes before its profile, so that everything reaches the disk.
        view.setPage(nullptr);
        delete page;
        return status;
    }
}

} // namespace websaver
