#include "qt/web/LoginBrowser.h"

#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "qt/web/PersistentProfile.h"
#include "qt/web/WebEngineStart.h"

namespace websaver {

int RunLoginBrowser(int argc, char** argv, const std::string& profileFolder, const std::string& address) {
    AllowTheWebEngineToStart();
    QApplication application(argc, argv);
    QWebEngineProfile* profile = NewPersistentProfile(profileFolder, &application);
    {
        QWebEngineView view;
        auto* page = new QWebEnginePage(profile, &view);
        view.setPage(page);
        view.setWindowTitle(QStringLiteral("Sign in for the saver - websaver"));
        view.resize(1100, 800);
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
