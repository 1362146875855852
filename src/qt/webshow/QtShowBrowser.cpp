#include "qt/webshow/QtShowBrowser.h"

#include <QChildEvent>
#include <utility>

#include <QAuthenticator>
#include <QDir>
#include <QFileInfo>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

#include "core/show/BrowserOptions.h"
#include "platform/ProcessControl.h"
#include "qt/web/PersistentProfile.h"
#include "util/Diagnostics.h"

namespace websaver {

namespace {

constexpr int RendererWatchMilliseconds = 1000;
constexpr int RendererPatienceSeconds = 3;

// Schemes that the show may load. Anything else (mailto:, a program's own scheme) would hand the
// address to another program.
bool IsShowableScheme(const QString& scheme) {
    static const QStringList schemes { "http", "https", "file", "data", "about", "blob", "qrc" };
    return schemes.contains(scheme.toLower());
}

bool IsLocalScheme(const QString& scheme) {
    static const QStringList schemes { "file", "data", "about", "blob", "qrc" };
    return schemes.contains(scheme.toLower());
}

// A page that did not load (refused, no such host, an HTTP error) says so with the diagnostics switch.
void DiagnoseFailedPage(const QWebEngineLoadingInfo& loading) {
    if (!DiagnosticsEnabled() || loading.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    const bool httpError =
        loading.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && loading.errorCode() >= 400;
    if (loading.status() != QWebEngineLoadingInfo::LoadFailedStatus && !httpError)
        return;
    const QString reason =
        httpError ? QStringLiteral("HTTP status %1").arg(loading.errorCode()) : loading.errorString();
    Diagnose("the page " + loading.url().toString().toStdString() + " did not load: " + reason.toStdString());
}

} // namespace

QUrl AddressOfEntry(const std::string& entry) {
    const QString text = QString::fromStdString(entry);
    if (text.contains("://") || text.startsWith("data:", Qt::CaseInsensitive) ||
        text.startsWith("about:", Qt::CaseInsensitive))
        return QUrl(text);
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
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

ShowPage::ShowPage(QWebEngineProfile* profile, BrowserEvents& events) : QWebEnginePage(profile), m_events(events) {
    connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
        const_cast<QWebEngineCertificateError&>(error).rejectCertificate();
    });
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl&, QAuthenticator* authenticator) { *authenticator = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl&, QAuthenticator* authenticator, const QString&) { *authenticator = QAuthenticator(); });
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

// A window that the show lets a page open comes up in the show's own view: the show is the only window.
QWebEnginePage* ShowPage::createWindow(WebWindowType) {
    bool cancel = false;
    if (m_events.OnNewWindow2)
        m_events.OnNewWindow2(cancel);
    return cancel ? nullptr : this;
}

bool ShowPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    return IsShowableScheme(url.scheme());
}

// A page never gets a file of the user's: the file chooser is answered at once with no file, unseen.
QStringList ShowPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
    return {};
}

// The browser's dialogs are closed as soon as they open; here they are answered without being shown.
void ShowPage::javaScriptAlert(const QUrl&, const QString&) {}
// A dialog that the show closes unseen was not agreed to: confirm() gives false, as Cancel would.
bool ShowPage::javaScriptConfirm(const QUrl&, const QString&) {
    return false;
}
bool ShowPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}

QtShowBrowser::QtShowBrowser(QWidget* parent, BrowserEvents events, const std::string& profileFolder)
    : m_events(std::move(events)),
      m_profile(profileFolder.empty() ? new QWebEngineProfile(parent) : NewPersistentProfile(profileFolder, parent)) {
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

    m_page = new ShowPage(m_profile, m_events);
    m_view = new QWebEngineView(parent);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // The web engine opens the page's own windows (a colour chooser) as children of the view; each is
    // reported as it is about to show, so that the show closes it unseen.
    m_view->installEventFilter(this);
    m_view->setFocusPolicy(Qt::StrongFocus);

    QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, [this](bool) {
        if (m_events.OnDocumentComplete)
            m_events.OnDocumentComplete();
    });
    QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_view, &DiagnoseFailedPage);
    QObject::connect(m_page, &QWebEnginePage::titleChanged, m_view, [this](const QString& title) {
        if (m_events.OnTitleChange)
            m_events.OnTitleChange(title.toStdString());
    });
    QObject::connect(m_page, &QWebEnginePage::linkHovered, m_view, [this](const QString& link) {
        if (m_events.OnStatusTextChange)
            m_events.OnStatusTextChange(link.toStdString());
    });
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_view,
                     [this](QWebEnginePage::RenderProcessTerminationStatus, int) {
                         RendererAnswered();
                         // A renderer ended while it kept a new page from coming (a loop as the old one was
                         // left) is followed by that page; any other end, by the next page.
                         const bool killed = std::exchange(m_killedTheRenderer, false);
                         if (killed && !m_lastAddress.empty() &&
                             m_page->requestedUrl() != AddressOfEntry(m_lastAddress)) {
                             m_page->load(AddressOfEntry(m_lastAddress));
                             return;
                         }
                         if (m_events.OnRenderProcessGone)
                             m_events.OnRenderProcessGone();
                     });
    QObject::connect(&m_rendererWatch, &QTimer::timeout, m_view, [this] { WatchTheRenderer(); });
    QObject::connect(m_page, &QWebEnginePage::loadStarted, m_view, [this] { RendererAnswered(); });
    QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, [this] { RendererAnswered(); });
    m_rendererWatch.start(RendererWatchMilliseconds);
}

// A page that hangs its renderer (an endless loop, endless dialogs, a loop as it is left) would hold the
// show on it for good: the renderer is asked for the page's text every second, and one that has not
// answered for a few seconds is ended, which the show takes as the page's end.
void QtShowBrowser::WatchTheRenderer() {
    if (m_page->renderProcessPid() <= 0) {
        m_unansweredSeconds = 0;
        m_questionOpen = false;
        return;
    }
    if (!m_questionOpen) {
        m_questionOpen = true;
        // The page's text comes from the renderer itself, whether the page's scripts are allowed or not.
        m_page->toPlainText([this](const QString&) { RendererAnswered(); });
        return;
    }
    if (++m_unansweredSeconds < RendererPatienceSeconds)
        return;
    RendererAnswered();
    m_killedTheRenderer = true;
    KillProcess(m_page->renderProcessPid());
}

// A question asked just before a navigation may go unanswered with the page it was asked of; any page
// change starts the count again.
void QtShowBrowser::RendererAnswered() {
    m_unansweredSeconds = 0;
    m_questionOpen = false;
}

bool QtShowBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
            child->installEventFilter(this);
    } else if (watched != m_view && event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (m_events.OnShowDialog)
            m_events.OnShowDialog(static_cast<WindowHandle>(window->winId()));
    }
    return QObject::eventFilter(watched, event);
}

QtShowBrowser::~QtShowBrowser() {
    delete m_view;
    delete m_page;
    m_profile->setUrlRequestInterceptor(nullptr);
    m_profile->deleteLater();
}

void QtShowBrowser::SetDownloadOptions(uint32_t downloadControl) {
    m_interceptor.SetDownloadControl(downloadControl);
    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, (downloadControl & DLCTL_DLIMAGES) != 0);
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, !(downloadControl & DLCTL_NO_SCRIPTS));
    settings->setAttribute(QWebEngineSettings::PluginsEnabled,
                           !(downloadControl & (DLCTL_NO_RUNACTIVEXCTLS | DLCTL_NO_DLACTIVEXCTLS)));
}

void QtShowBrowser::SetUserInterfaceOptions(uint32_t hostFlags) {
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, !(hostFlags & DOCHOSTUIFLAG_SCROLL_NO));
}

// Offline is carried by the download-control word, which the request interceptor honours.
void QtShowBrowser::SetOffline(bool) {}

void QtShowBrowser::Navigate(const std::string& address) {
    m_lastAddress = address;
    m_page->load(AddressOfEntry(address));
}

} // namespace websaver
