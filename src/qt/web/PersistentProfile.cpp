#include "qt/web/PersistentProfile.h"
#include "qt/toolkit/QtText.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QString>
#include <QWebEngineProfile>

namespace websaver {

namespace {

// The engine makes a profile's preferences file where the application's data folder and the profile's
// storage name put it, before it hears of the profile's own folder; a saver's profile must leave nothing
// behind outside its folder, and share nothing with another saver of the same name. So for that moment the
// application's data folder is a folder inside the profile's own.
class DataFolderInside {
public:
    explicit DataFolderInside(const QString& folder)
        : m_organization(QCoreApplication::organizationName()), m_application(QCoreApplication::applicationName()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/';
        if (!folder.startsWith(data))
            return;
        QCoreApplication::setOrganizationName(folder.mid(data.size()));
        QCoreApplication::setApplicationName(QStringLiteral("engine"));
        m_changed = true;
    }
    ~DataFolderInside() {
        if (!m_changed)
            return;
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
    }
    DataFolderInside(const DataFolderInside&) = delete;
    DataFolderInside& operator=(const DataFolderInside&) = delete;

private:
    QString m_organization;
    QString m_application;
    bool m_changed { false };
};

} // namespace

QWebEngineProfile* NewPersistentProfile(const std::string& folder, QObject* parent) {
    const QString path = FileNameToQString(folder);
    QWebEngineProfile* profile = nullptr;
    {
        DataFolderInside inside(path);
        profile = new QWebEngineProfile(QStringLiteral("websaver"), parent);
        profile->setPersistentStoragePath(path);
    }
    profile->setCachePath(path + QStringLiteral("/cache"));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    // A sign-in often lasts for the browser session only; the saver's session is every show to come.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}

} // namespace websaver
