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
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "core/settings/MediaLists.h"
#include "core/show/BrowserOptions.h"
#include "core/show/HiddenElements.h"
#include "core/show/PageScroll.h"
#include "qt/toolkit/EntryAddress.h"
#include "qt/toolkit/QtText.h"
#include "util/Diagnostics.h"

namespace websaver {

namespace {

// A page that came with an HTTP error status, which the engine may report as loaded.
bool IsHttpError(const QWebEngineLoadingInfo& loading) {
    return loading.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && loading.errorCode() >= 400;
}

// A page that did not load (refused, no such host, an HTTP error) says so with the diagnostics switch.
void DiagnoseFailedPage(const QWebEngineLoadingInfo& loading) {
    if (!DiagnosticsEnabled() || loading.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    const bool httpError = IsHttpError(loading);
    if (loading.status() != QWebEngineLoadingInfo::LoadFailedStatus && !httpError)
        return;
    const QString reason = httpError ? QStringLiteral("HTTP status %1").arg(loading.errorCode())
                           : loading.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain
                               ? QStringLiteral("its renderer ended")
                               : loading.errorString();
    Diagnose("the page " + ToStdString(loading.url().toString()) + " did not load: " + ToStdString(reason));
}

constexpr const char* HidingScriptName = "websaver-hidden-elements";

// The elements are hidden by a style sheet of one rule that the page gets as its document is ready, before it
// loads and shows, from a world of the browser's own that runs whether the page's scripts may or not. The
// selectors come as a string literal, so nothing in them can run.
void HideElements(QWebEnginePage& page, const std::string& selectors) {
    QWebEngineScriptCollection& scripts = page.scripts();
    for (const QWebEngineScript& old : scripts.find(HidingScriptName))
        scripts.remove(old);
    if (selectors.empty())
        return;
    QWebEngineScript script;
    script.setName(HidingScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(ToQString(HidingScriptSource(selectors)));
    scripts.insert(script);
}

} // namespace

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
    : m_events(std::move(events)), m_profile(ShowProfile::Shared(profileFolder)), m_area(new QWidget(parent)) {
    // Where no page is on the screen, the area is as black as the form.
    QPalette black = m_area->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_area->setPalette(black);
    m_area->setAutoFillBackground(true);
    m_area->installEventFilter(this);
    m_curtain = std::make_unique<ScreenCurtain>(
        m_area, [this] { Do(m_change.FrameDrawn(m_change.Shown())); }, [this] { Do(m_change.CurtainTimeUp()); });
    Slot(0).view->show();
}

// The second view is made for the second page, so that the first page comes as soon as it would without it.
QtShowBrowser::PageSlot& QtShowBrowser::Slot(int index) {
    while (m_slotCount <= index) {
        const int made = m_slotCount++;
        PageSlot& slot = m_slots[made];
        slot.page = new ShowPage(m_profile->Profile(), m_events);
        slot.page->setAudioMuted(m_soundMuted);
        slot.view = new QWebEngineView(m_area);
        slot.view->setPage(slot.page);
        slot.view->setContextMenuPolicy(Qt::NoContextMenu);
        slot.view->setFocusPolicy(Qt::StrongFocus);
        slot.view->setVisible(made == 0 || m_change.Seamless());
        // The web engine opens the page's own windows (a colour chooser) as children of the view; each is
        // reported as it is about to show, so that the show closes it unseen.
        slot.view->installEventFilter(this);
        if (m_optionsSet) {
            SetDownloadOptions(m_downloadControl);
            SetUserInterfaceOptions(m_hostFlags);
        }
        ListenTo(made);
        m_rendererWatch.Watch(slot.page);
        PlaceViews();
    }
    return m_slots[index];
}

void QtShowBrowser::ListenTo(int index) {
    ShowPage* page = m_slots[index].page;
    QWebEngineView* view = m_slots[index].view;
    QObject::connect(page, &QWebEnginePage::loadingChanged, view, &DiagnoseFailedPage);
    QObject::connect(page, &QWebEnginePage::loadingChanged, view,
                     [this, index](const QWebEngineLoadingInfo& loading) { PageLoading(index, loading); });
    QObject::connect(page, &QWebEnginePage::titleChanged, view, [this, index](const QString& title) {
        if (m_change.Reports(index) && m_events.OnTitleChange)
            m_events.OnTitleChange(ToStdString(title));
    });
    QObject::connect(page, &QWebEnginePage::linkHovered, view, [this, index](const QString& link) {
        if (m_change.Reports(index) && m_events.OnStatusTextChange)
            m_events.OnStatusTextChange(ToStdString(link));
    });
    // The web engine takes a page's zoom back to its own as the page comes: it is given again then.
    QObject::connect(page, &QWebEnginePage::urlChanged, view,
                     [this, index] { m_slots[index].page->setZoomFactor(m_slots[index].zoomFactor); });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, view,
                     [this, index](QWebEnginePage::RenderProcessTerminationStatus, int) { RendererEnded(index); });
    QObject::connect(page, &QWebEnginePage::loadStarted, view, [this, page] { m_rendererWatch.Answered(page); });
    QObject::connect(page, &QWebEnginePage::loadFinished, view, [this, page] { m_rendererWatch.Answered(page); });
}

// The blank page that lets a page go is nobody's page; a load that fails without an error of its own ended
// with its renderer, which is seen to as such.
void QtShowBrowser::PageLoading(int index, const QWebEngineLoadingInfo& loading) {
    if (loading.url() == QUrl("about:blank"))
        return;
    const bool httpError = IsHttpError(loading);
    if (loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !httpError) {
        Do(m_change.PageLoaded(index));
        return;
    }
    const bool failed = loading.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                        loading.errorDomain() != QWebEngineLoadingInfo::NoErrorDomain;
    if (failed || httpError)
        Do(m_change.PageFailed(index));
}

// A renderer that the watch ended while the view had not yet left the page before (a loop as the old one was
// left) held the page asked for back, which may come in a new one.
void QtShowBrowser::RendererEnded(int index) {
    const PageSlot& slot = m_slots[index];
    m_rendererWatch.Answered(slot.page);
    const bool stuckBefore = m_rendererWatch.TakeEnded(slot.page) && !slot.lastAddress.empty() &&
                             slot.page->requestedUrl() != AddressOfEntry(slot.lastAddress);
    Do(m_change.RendererGone(index, stuckBefore));
}

void QtShowBrowser::Do(const PageChangeSteps& steps) {
    for (const PageChangeStep& step : steps)
        Do(step);
}

void QtShowBrowser::Do(const PageChangeStep& step) {
    PageSlot& slot = Slot(step.view);
    // The page is on the screen once the show hears it complete: it starts to move from its top.
    if (step.step == ViewStep::ReportComplete && !slot.scrollScript.empty())
        slot.page->runJavaScript(ToQString(slot.scrollScript), QWebEngineScript::ApplicationWorld);
    if (ReportToTheShow(step.step, m_events, [&slot] { return ToStdString(slot.page->title()); }))
        return;
    switch (step.step) {
    case ViewStep::LoadOutOfSight:
        slot.staleFrame = ScreenCurtain::FrameOf(*slot.view);
        Load(step.view);
        return;
    case ViewStep::LoadInPlace:
        Load(step.view);
        return;
    case ViewStep::AskAgain:
        slot.page->load(AddressOfEntry(slot.lastAddress));
        return;
    case ViewStep::Show:
        m_onScreen = step.view;
        PlaceViews();
        slot.view->raise();
        m_curtain->KeepOnTop();
        return;
    case ViewStep::Hide:
        if (m_onScreen == step.view)
            m_onScreen = -1;
        PlaceViews();
        return;
    case ViewStep::Blank:
        slot.page->load(QUrl("about:blank"));
        return;
    case ViewStep::RaiseCurtain:
        m_curtain->Raise(PictureOfTheScreen(), *slot.view, slot.staleFrame);
        return;
    case ViewStep::DropCurtain:
        m_curtain->Drop();
        return;
    default:
        return;
    }
}

void QtShowBrowser::Load(int index) {
    PageSlot& slot = m_slots[index];
    slot.lastAddress = m_nextAddress;
    slot.zoomFactor = m_nextZoomFactor;
    slot.scrollScript = m_nextScrollScript;
    slot.page->setZoomFactor(slot.zoomFactor);
    HideElements(*slot.page, m_nextHiddenElements);
    slot.page->load(AddressOfEntry(m_nextAddress));
}

QPixmap QtShowBrowser::PictureOfTheScreen() const {
    if (m_onScreen >= 0)
        return m_slots[m_onScreen].view->grab();
    QPixmap black(m_area->size());
    black.fill(Qt::black);
    return black;
}

// Seamless, both views stay visible, so that the web engine draws the page that loads as it would on the
// screen; the one whose page is not on the screen lies just beyond the area's edge, where nothing of it is
// seen, and takes the area's place with its last frame already drawn.
void QtShowBrowser::PlaceViews() {
    const QRect area = m_area->rect();
    for (int i = 0; i < m_slotCount; ++i)
        m_slots[i].view->setGeometry(i == m_onScreen ? area : area.translated(area.width() + 1, 0));
}

int QtShowBrowser::SlotOf(const QObject* pageOrView) const {
    for (int i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].view == pageOrView || m_slots[i].page == pageOrView)
            return i;
    }
    return -1;
}

bool QtShowBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area) {
        if (event->type() == QEvent::Resize)
            PlaceViews();
    } else if (SlotOf(watched) >= 0) {
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
                child->installEventFilter(this);
        }
    } else if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (m_events.OnShowDialog)
            m_events.OnShowDialog(static_cast<WindowHandle>(window->winId()));
    }
    return QObject::eventFilter(watched, event);
}

QtShowBrowser::~QtShowBrowser() {
    delete m_area;
    for (int i = 0; i < m_slotCount; ++i)
        delete m_slots[i].page;
}

void QtShowBrowser::SetDownloadOptions(uint32_t downloadControl) {
    m_downloadControl = downloadControl;
    m_optionsSet = true;
    m_profile->SetDownloadControl(downloadControl);
    for (int i = 0; i < m_slotCount; ++i) {
        QWebEngineSettings* settings = m_slots[i].page->settings();
        settings->setAttribute(QWebEngineSettings::AutoLoadImages, (downloadControl & DLCTL_DLIMAGES) != 0);
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, !(downloadControl & DLCTL_NO_SCRIPTS));
        settings->setAttribute(QWebEngineSettings::PluginsEnabled,
                               !(downloadControl & (DLCTL_NO_RUNACTIVEXCTLS | DLCTL_NO_DLACTIVEXCTLS)));
    }
}

void QtShowBrowser::SetUserInterfaceOptions(uint32_t hostFlags) {
    m_hostFlags = hostFlags;
    m_optionsSet = true;
    for (int i = 0; i < m_slotCount; ++i)
        m_slots[i].page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars,
                                                  !(hostFlags & DOCHOSTUIFLAG_SCROLL_NO));
}

void QtShowBrowser::SetPageSoundMuted(bool muted) {
    m_soundMuted = muted;
    for (int i = 0; i < m_slotCount; ++i)
        m_slots[i].page->setAudioMuted(muted);
}

// Offline is carried by the download-control word, which the request interceptor honours.
void QtShowBrowser::SetOffline(bool) {}

void QtShowBrowser::SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) {
    m_nextZoomFactor = zoomPercent / 100.0;
    m_nextHiddenElements = hiddenElements;
}

void QtShowBrowser::SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) {
    m_nextScrollScript = ScrollScriptSource(pixelsPerSecond, overSeconds);
}

void QtShowBrowser::SetSeamlessPageChange(bool seamless) {
    if (seamless == m_change.Seamless())
        return;
    m_change.SetSeamless(seamless);
    m_onScreen = m_change.Shown();
    for (int i = 0; i < m_slotCount; ++i)
        m_slots[i].view->setVisible(seamless || i == 0);
    PlaceViews();
}

void QtShowBrowser::Navigate(const std::string& address) {
    m_nextAddress = address;
    Do(m_change.PageAsked());
}

} // namespace websaver
