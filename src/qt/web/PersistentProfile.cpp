#include "qt/web/PersistentProfile.h"

#include <QString>
#include <QWebEngineProfile>

namespace websaver {

QWebEngineProfile* NewPersistentProfile(const std::string& folder, QObject* parent) {
    const QString path = QString::fromStdString(folder);
    auto* profile = new QWebEngineProfile(QStringLiteral("websaver"), parent);
    profile->setPersistentStoragePath(path);
    profile->setCachePath(path + QStringLiteral("/cache"));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    // A sign-in often lasts for the browser session only; the saver's session is every show to come.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}

} // namespace websaver
