#include "qt/webshow/QtShowBrowser.h"

#include <QChildEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QQuickWidget>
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
#include "platform/ProcessControl.h"
#include "qt/toolkit/QtText.h"
#include "util/Diagnostics.h"

namespace websaver {

namespace {

constexpr int RendererWatchMilliseconds = 1000;
constexpr int RendererPatienceSeconds = 3;
constexpr int CurtainMostMilliseconds = 1500;
constexpr int CurtainWatchMilliseconds = 25;
constexpr int CurtainAfterDrawingMilliseconds = 50;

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

QUrl AddressOfEntry(const std::string& entry) {
    if (IsAddressEntry(entry))
        return QUrl(ToQString(entry));
    return QUrl::fromLocalFile(QFileInfo(FileNameToQString(entry)).absoluteFilePath());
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
    : m_events(std::move(events)), m_profile(ShowProfile::Shared(profileFolder)), m_area(new QWidget(parent)) {
    // Where no page is on the screen, the area is as black as the form.
    QPalette black = m_area->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_area->setPalette(black);
    m_area->setAutoFillBackground(true);
    m_area->installEventFilter(this);
    m_curtain = new QLabel(m_area);
    m_curtain->hide();
    AddSlot();
    m_slots[0].view->show();
    QObject::connect(&m_rendererWatch, &QTimer::timeout, m_area, [this] {
        for (int i = 0; i < m_slotCount; ++i)
            WatchTheRenderer(m_slots[i]);
    });
    m_rendererWatch.start(RendererWatchMilliseconds);
}

void QtShowBrowser::AddSlot() {
    const int index = m_slotCount++;
    PageSlot& slot = m_slots[index];
    slot.page = new ShowPage(m_profile->Profile(), m_events);
    slot.page->setAudioMuted(m_soundMuted);
    slot.view = new QWebEngineView(m_area);
    slot.view->setPage(slot.page);
    slot.view->setContextMenuPolicy(Qt::NoContextMenu);
    slot.view->setGeometry(m_area->rect());
    slot.view->hide();
    // The web engine opens the page's own windows (a colour chooser) as children of the view; each is
    // reported as it is about to show, so that the show closes it unseen.
    slot.view->installEventFilter(this);
    slot.view->setFocusPolicy(Qt::StrongFocus);
    if (m_optionsSet) {
        SetDownloadOptions(m_downloadControl);
        SetUserInterfaceOptions(m_hostFlags);
    }

    ShowPage* page = slot.page;
    QObject::connect(page, &QWebEnginePage::loadFinished, slot.view, [this](bool) {
        if (!m_seamless && m_events.OnDocumentComplete)
            m_events.OnDocumentComplete();
    });
    QObject::connect(page, &QWebEnginePage::loadingChanged, slot.view, &DiagnoseFailedPage);
    QObject::connect(page, &QWebEnginePage::loadingChanged, slot.view,
                     [this, index](const QWebEngineLoadingInfo& loading) { PageLoading(index, loading); });
    QObject::connect(page, &QWebEnginePage::titleChanged, slot.view, [this, index](const QString& title) {
        if (Reports(index) && m_events.OnTitleChange)
            m_events.OnTitleChange(ToStdString(title));
    });
    QObject::connect(page, &QWebEnginePage::linkHovered, slot.view, [this, index](const QString& link) {
        if (Reports(index) && m_events.OnStatusTextChange)
            m_events.OnStatusTextChange(ToStdString(link));
    });
    // The web engine takes a page's zoom back to its own as the page comes: it is given again then.
    QObject::connect(page, &QWebEnginePage::urlChanged, slot.view,
                     [this, index] { m_slots[index].page->setZoomFactor(m_slots[index].zoomFactor); });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, slot.view,
                     [this, index](QWebEnginePage::RenderProcessTerminationStatus, int) { RendererEnded(index); });
    QObject::connect(page, &QWebEnginePage::loadStarted, slot.view,
                     [this, index] { RendererAnswered(m_slots[index]); });
    QObject::connect(page, &QWebEnginePage::loadFinished, slot.view,
                     [this, index] { RendererAnswered(m_slots[index]); });
}

// What a page says goes to the status bar while it is the one on the screen.
bool QtShowBrowser::Reports(int index) const {
    return !m_seamless || index == m_shown;
}

// A renderer ended while it kept a new page from coming (a loop as the old one was left) is followed by that
// page; any other end, by the next page.
void QtShowBrowser::RendererEnded(int index) {
    PageSlot& slot = m_slots[index];
    RendererAnswered(slot);
    const bool killed = std::exchange(slot.killedTheRenderer, false);
    if (!m_seamless) {
        if (killed && !slot.lastAddress.empty() && slot.page->requestedUrl() != AddressOfEntry(slot.lastAddress)) {
            slot.page->load(AddressOfEntry(slot.lastAddress));
            return;
        }
        if (m_events.OnRenderProcessGone)
            m_events.OnRenderProcessGone();
        return;
    }
    // The two pages may share a renderer, and then end together. What is left of the page on the screen is
    // never shown: the area is black until the next page has loaded. A page on its way whose renderer the
    // watch ended (stuck on the page before it) is asked for once more in a new one.
    if (index == m_shown) {
        m_shown = -1;
        PlaceViews();
        if (m_loading < 0 && m_events.OnRenderProcessGone)
            m_events.OnRenderProcessGone();
        return;
    }
    if (index != m_loading)
        return;
    if (killed && !std::exchange(slot.reloadedAfterKill, true)) {
        slot.page->load(AddressOfEntry(slot.lastAddress));
        return;
    }
    m_loading = -1;
    if (m_events.OnRenderProcessGone)
        m_events.OnRenderProcessGone();
}

// Seamless, the page that loads takes the place of the one on the screen when it has loaded; one that
// fails is left where nobody sees it.
void QtShowBrowser::PageLoading(int index, const QWebEngineLoadingInfo& loading) {
    if (!m_seamless || index != m_loading || loading.url() == QUrl("about:blank"))
        return;
    const bool httpError = IsHttpError(loading);
    if (loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !httpError) {
        ShowLoadedPage(index);
        if (m_events.OnDocumentComplete)
            m_events.OnDocumentComplete();
        return;
    }
    // A load that fails without an error of its own ended with its renderer, which is seen to as such.
    const bool failed = loading.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                        loading.errorDomain() != QWebEngineLoadingInfo::NoErrorDomain;
    if (failed || httpError) {
        m_loading = -1;
        LeavePage(index);
        if (m_events.OnNavigateError)
            m_events.OnNavigateError();
    }
}

void QtShowBrowser::ShowLoadedPage(int index) {
    PageSlot& slot = m_slots[index];
    const int left = m_shown;
    HoldTheScreen(left);
    m_shown = index;
    m_loading = -1;
    PlaceViews();
    slot.view->raise();
    m_curtain->raise();
    ReleaseTheScreenWhenDrawn(slot);
    if (left >= 0 && left != index)
        LeavePage(left);
    if (m_events.OnTitleChange)
        m_events.OnTitleChange(ToStdString(slot.page->title()));
}

// A view drawn out of sight has no picture yet when it comes into place: until the web engine has drawn it
// there, a picture of what the screen showed (the page that leaves, or black) lies over it.
void QtShowBrowser::HoldTheScreen(int leaving) {
    if (leaving >= 0) {
        m_curtain->setPixmap(m_slots[leaving].view->grab());
    } else {
        QPixmap black(m_area->size());
        black.fill(Qt::black);
        m_curtain->setPixmap(black);
    }
    m_curtain->setGeometry(m_area->rect());
    m_curtain->show();
}

// The picture stays until the view shows another picture than the one it had when its page was asked for:
// the engine may draw a page that loaded out of sight only once it is on the screen, and until then the view
// still holds whatever it showed last (an error page that failed, the empty page that a page that left
// became). It goes at the most after a while, in case the new page looks just like the old picture.
void QtShowBrowser::ReleaseTheScreenWhenDrawn(PageSlot& slot) {
    m_curtainWatch.stop();
    QObject::disconnect(&m_curtainWatch, nullptr, nullptr, nullptr);
    QElapsedTimer since;
    since.start();
    const QImage stale = slot.staleFrame;
    QWebEngineView* view = slot.view;
    QObject::connect(&m_curtainWatch, &QTimer::timeout, m_curtain, [this, since, stale, view] {
        if (since.elapsed() < CurtainMostMilliseconds && FrameOf(*view) == stale)
            return;
        m_curtainWatch.stop();
        QTimer::singleShot(CurtainAfterDrawingMilliseconds, m_curtain, [this] {
            if (!m_curtainWatch.isActive())
                m_curtain->hide();
        });
    });
    m_curtainWatch.start(CurtainWatchMilliseconds);
}

// What the view shows now, as the engine last drew it.
QImage QtShowBrowser::FrameOf(const QWebEngineView& view) {
    auto* delegate = view.findChild<QQuickWidget*>();
    return delegate ? delegate->grabFramebuffer() : QImage();
}

// The page that leaves the screen stops: no sound, no scripts, and its memory given back.
void QtShowBrowser::LeavePage(int index) {
    m_slots[index].page->load(QUrl("about:blank"));
}

// Seamless, both views stay visible, so that the web engine draws the page that loads as it would on the
// screen; the one whose page is not on the screen lies just beyond the area's edge, where nothing of it is
// seen, and takes the area's place with its last frame already drawn.
void QtShowBrowser::PlaceViews() {
    const QRect area = m_area->rect();
    for (int i = 0; i < m_slotCount; ++i) {
        const bool onScreen = !m_seamless || i == m_shown;
        m_slots[i].view->setGeometry(onScreen ? area : area.translated(area.width() + 1, 0));
    }
}

int QtShowBrowser::SlotOf(const QObject* pageOrView) const {
    for (int i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].view == pageOrView || m_slots[i].page == pageOrView)
            return i;
    }
    return -1;
}

// A page that hangs its renderer (an endless loop, endless dialogs, a loop as it is left) would hold the
// show on it for good: the renderer is asked for the page's text every second, and one that has not
// answered for a few seconds is ended, which the show takes as the page's end.
void QtShowBrowser::WatchTheRenderer(PageSlot& slot) {
    if (slot.page->renderProcessPid() <= 0) {
        slot.unansweredSeconds = 0;
        slot.questionOpen = false;
        return;
    }
    if (!slot.questionOpen) {
        slot.questionOpen = true;
        // The page's text comes from the renderer itself, whether the page's scripts are allowed or not.
        const int index = SlotOf(slot.page);
        slot.page->toPlainText([this, index](const QString&) { RendererAnswered(m_slots[index]); });
        return;
    }
    if (++slot.unansweredSeconds < RendererPatienceSeconds)
        return;
    RendererAnswered(slot);
    const qint64 renderer = slot.page->renderProcessPid();
    for (int i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].page->renderProcessPid() == renderer)
            m_slots[i].killedTheRenderer = true;
    }
    KillProcess(renderer);
}

// A question asked just before a navigation may go unanswered with the page it was asked of; any page
// change starts the count again.
void QtShowBrowser::RendererAnswered(PageSlot& slot) {
    slot.unansweredSeconds = 0;
    slot.questionOpen = false;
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

// Seamless, nothing shows until the first page has loaded: the area stays black.
void QtShowBrowser::SetSeamlessPageChange(bool seamless) {
    if (seamless == m_seamless)
        return;
    m_seamless = seamless;
    m_shown = -1;
    m_loading = -1;
    for (int i = 0; i < m_slotCount; ++i)
        m_slots[i].view->setVisible(seamless || i == 0);
    PlaceViews();
}

void QtShowBrowser::Navigate(const std::string& address) {
    int index = 0;
    if (m_seamless) {
        // The page loads in the view that is not on the screen. The second view is made for the second page,
        // so that the first page comes as soon as it would without it.
        index = m_shown == 0 ? 1 : 0;
        m_loading = index;
        if (index >= m_slotCount) {
            AddSlot();
            m_slots[index].view->show();
            PlaceViews();
        }
    }
    PageSlot& slot = m_slots[index];
    if (m_seamless)
        slot.staleFrame = FrameOf(*slot.view);
    slot.lastAddress = address;
    slot.reloadedAfterKill = false;
    slot.zoomFactor = m_nextZoomFactor;
    slot.page->setZoomFactor(slot.zoomFactor);
    HideElements(*slot.page, m_nextHiddenElements);
    slot.page->load(AddressOfEntry(address));
}

} // namespace websaver
