/*
 * Keeps one web engine profile per profile folder and filters what its pages may request. Shared
 * hands out the profile and builds it on first use; the constructor sets storage, the request
 * filter, the download handling and the page settings before a browser gets it. For a page's
 * request the engine calls the interceptor, which maps the resource type with KindOf and asks
 * BlockedRequest, using the control word last set on the profile. IsShowableScheme puts the same
 * question for a document with a control word of 0.
 */
#include "qt/webshow/ShowProfile.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <map>

#include "core/show/BrowserOptions.h"
#include "core/show/RequestRules.h"
#include "qt/toolkit/QtText.h"
#include "qt/web/PersistentProfile.h"

namespace websaver {

namespace {

// Frames inside a page count as documents, favicons as images and workers as scripts. Types not
// named here, such as style sheets, fonts and XHR, become Other.
RequestKind KindOf(QWebEngineUrlRequestInfo::ResourceType type) {
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        return RequestKind::Document;
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return RequestKind::Image;
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        return RequestKind::Media;
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        return RequestKind::Script;
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
    case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
        return RequestKind::Object;
    default:
        return RequestKind::Other;
    }
}

} // namespace

bool IsShowableScheme(const QString& scheme) {
    return !BlockedRequest(RequestKind::Document, 0, ToStdString(scheme));
}

void ShowRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (BlockedRequest(KindOf(info.resourceType()), m_downloadControl, ToStdString(info.requestUrl().scheme())))
        info.block(true);
}

std::shared_ptr<ShowProfile> ShowProfile::Shared(const std::string& profileFolder) {
    // The map holds weak pointers, so it keeps no profile alive: when the last browser lets go,
    // the profile ends, and the next call for that folder finds an expired entry and replaces it.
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
    // deleteLater leaves the profile alive until the event loop runs again, while m_interceptor
    // goes with this object. Without the reset the engine could still call the destroyed
    // interceptor.
    m_profile->setUrlRequestInterceptor(nullptr);
    m_profile->deleteLater();
}

} // namespace websaver
