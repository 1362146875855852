#include "qt/web/LoginBrowser.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

#include "qt/toolkit/QtText.h"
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
        QWidget window;
        window.setWindowTitle(QStringLiteral("Sign in for the saver, then close this window - websaver"));
        window.setGeometry(LoginWindowPlace());
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The address of the page shown, which nobody can type into: a sign-in that ended somewhere else
        // than it should (a redirect to a look-alike) shows there.
        auto* addressBar = new QLineEdit(&window);
        addressBar->setObjectName("Address");
        addressBar->setReadOnly(true);
        addressBar->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(addressBar);
        auto* view = new QWebEngineView(&window);
        layout->addWidget(view, 1);
        auto* page = new QWebEnginePage(profile, view);
        view->setPage(page);
        QObject::connect(page, &QWebEnginePage::urlChanged, addressBar, [addressBar](const QUrl& url) {
            addressBar->setText(url.toString());
            std::printf("The window shows %s\n", url.toString().toUtf8().constData());
            std::fflush(stdout);
        });
        view->load(QUrl(ToQString(address)));
        window.show();
        view->setFocus();
        const int status = application.exec();
        // The page goes before its profile, so that everything reaches the disk.
        view->setPage(nullptr);
        delete page;
        return status;
    }
}

} // namespace websaver
