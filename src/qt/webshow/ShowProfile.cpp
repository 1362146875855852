#include "qt/webshow/ShowProfile.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <map>

#include "core/show/BrowserOptions.h"
#include "qt/web/PersistentProfile.h"

namespace websaver {

namespace {

bool IsLocalScheme(const QString& scheme) {
    static const QStringList schemes { "file", "data", "about", "blob", "qrc" };
    return schemes.contains(scheme.toLower());
}

} // namespace

bool IsShowableScheme(const QString& scheme) {
    static const QStringList schemes { "http", "https", "file", "data", "about", "blob", "qrc" };
    return schemes.contains(scheme.toLower());
}

void ShowRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const uint32_t word = m_downloadControl;
    bool block = false;
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        block = !(word & DLCTL_DLIMAGES);
        break;
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        block = !(word & DLCTL_VIDEOS) && !(word & DLCTL_BGSOUNDS);
        break;
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        block = (word & DLCTL_NO_SCRIPTS) != 0;
        break;
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
    case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
        block = (word & (DLCTL_NO_RUNACTIVEXCTLS | DLCTL_NO_DLACTIVEXCTLS)) != 0;
        break;
    default:
        break;
    }
    if ((word & (DLCTL_OFFLINE | DLCTL_FORCEOFFLINE)) && !IsLocalScheme(info.requestUrl().scheme()))
        block = true;
    if (!IsShowableScheme(info.requestUrl().scheme()))
        block = true;
    if (block)
        info.block(true);
}

std::shared_ptr<ShowProfile> ShowProfile::Shared(const std::string& profileFolder) {
    static std::map<std::string, std::weak_ptr<ShowProfile>> profiles;
    std::shared_ptr<ShowProfile> profile = profiles[profileFolder].lock();
    if (!profile) {
        profile = std::shared_ptr<ShowProfile>(new ShowProfile(profileFolder));
        profiles[profileFolder] = profile;
    }
    return profile;
}

ShowProfile::ShowProfile(const std::string& profileFolder)
    : m_profile(profileFolder.empty() ? new QWebEngineProfile() : NewPersistentProfile(profileFolder, nullptr)) {
    if (profileFolder.empty()) {
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    }
    m_profile->setUrlRequestInterceptor(&m_interceptor);
    QObject::connect(m_profile, &QWebEngineProfile::downloadRequested, m_profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });

    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
}

// The web engine ends a profile's pages before the profile; the last browser that held it has just deleted
// its pages.
ShowProfile::~ShowProfile() {
    m_profile->setUrlRequestInterceptor(nullptr);
    m_profile->deleteLater();
}

} // namespace websaver
