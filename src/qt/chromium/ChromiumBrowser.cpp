#include "qt/chromium/ChromiumBrowser.h"

#include <QEvent>
#include <QPainter>
#include <chrono>
#include <utility>

#include "core/show/BrowserOptions.h"
#include "core/show/HiddenElements.h"
#include "core/show/PageScroll.h"
#include "core/show/PageSound.h"
#include "core/show/RequestRules.h"
#include "qt/chromium/PageInput.h"
#include "qt/toolkit/EntryAddress.h"
#include "qt/toolkit/QtText.h"
#include "util/Diagnostics.h"

namespace websaver {

namespace {

using Json = ChromiumProcess::Json;

// The world of the show's own scripts in each page, apart from the page's, which runs whether the page's
// scripts may or not.
constexpr const char* ShowWorld = "websaver";

RequestKind KindOf(const std::string& resourceType) {
    if (resourceType == "Document")
        return RequestKind::Document;
    if (resourceType == "Image")
        return RequestKind::Image;
    if (resourceType == "Media")
        return RequestKind::Media;
    if (resourceType == "Script")
        return RequestKind::Script;
    return RequestKind::Other;
}

QImage FrameFromPng(const std::string& base64) {
    return QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(base64)), "PNG");
}

double SecondsSinceTheEpoch() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Whether a frame of the screencast was drawn before the picture of the page came. A frame that was on its way
// for longer than a few seconds is none: the clock was set back meanwhile.
bool DrawnBeforeThePicture(double frameDrawnAt, double pictureCameAt) {
    constexpr double LongestWay = 5;
    return frameDrawnAt > pictureCameAt - LongestWay && frameDrawnAt < pictureCameAt;
}

// When Chromium drew a frame of the screencast, as it stamps it; 0 where it does not say.
double FrameDrawnAt(const Json& frameEvent) {
    const Json& metadata = ObjectOf(frameEvent, "metadata");
    const auto timestamp = metadata.find("timestamp");
    return timestamp != metadata.end() && timestamp->is_number() ? timestamp->get<double>() : 0;
}

// The address of the link at a place of the page, or nothing, as the show's world in the page finds it. The
// place is in whole pixels: the text of a fraction would follow the user's locale.
std::string LinkAtSource(int x, int y) {
    return "(function () { var under = document.elementFromPoint(" + std::to_string(x) + ", " + std::to_string(y) +
           "); var link = under && under.closest ? under.closest('a[href]') : null; return link ? link.href : ''; "
           "})()";
}

// A script that Chromium runs as each new document starts, before the document has its elements: the hiding
// style goes in once they are there.
std::string OnceTheDocumentIsThere(const std::string& source) {
    return "(function () { var run = function () { " + source +
           " }; if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', run); "
           "else run(); })();";
}

} // namespace

FrameArea::FrameArea(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void FrameArea::Show(const QImage& frame) {
    m_frame = frame;
    update();
}

void FrameArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // A frame is drawn at the area's size; until the page has one of the new size, the last is stretched.
    painter.drawImage(rect(), m_frame);
}

ChromiumBrowser::ChromiumBrowser(QWidget* parent, BrowserEvents events, std::shared_ptr<ChromiumProcess> chromium)
    : m_events(std::move(events)), m_chromium(std::move(chromium)), m_area(new FrameArea(parent)) {
    m_area->installEventFilter(this);
    m_browserListener = m_chromium->ListenToTheBrowser(
        [this](const std::string& method, const Json& params) { BrowserEvent(method, params); });
    m_restartListener = m_chromium->ListenToRestarts(
        { [this] { ChromiumGone(); },
          [this] {
              m_chromium->Connection().Send("Target.setDiscoverTargets", { { "discover", true } });
              for (int index = 0; index < 2; ++index) {
                  if (index == 0 || !m_targets[index].settled)
                      MakeTarget(index);
              }
          } });
    m_chromium->Connection().Send("Target.setDiscoverTargets", { { "discover", true } });
    // The second target comes with the second page, so that the first page comes as soon as it would without.
    MakeTarget(0);
}

// The pages went with the browser process: what was on the screen leaves it, and the show asks for the next
// page, which loads once a new process has made the targets anew.
void ChromiumBrowser::ChromiumGone() {
    for (Target& target : m_targets) {
        target.session.clear();
        target.targetId.clear();
        target.making = false;
        target.hidingScriptId.clear();
        target.mutingScriptIds.clear();
    }
    for (int index = 0; index < 2; ++index)
        Do(m_change.RendererGone(index, false));
}

ChromiumBrowser::~ChromiumBrowser() {
    m_alive.reset();
    m_chromium->StopListeningToTheBrowser(m_browserListener);
    m_chromium->StopListeningToRestarts(m_restartListener);
    for (const Target& target : m_targets) {
        if (!target.session.empty())
            m_chromium->StopListening(target.session);
        if (target.targetId.empty())
            continue;
        if (!m_chromium->GiveBackTheFirstWindow(target.targetId)) {
            m_chromium->Connection().Send("Target.closeTarget", { { "targetId", target.targetId } });
        } else if (!target.session.empty()) {
            // Blank and free of what the show set up in it, for the next browser that takes it.
            m_chromium->Connection().Send("Page.navigate", { { "url", "about:blank" } }, target.session);
            m_chromium->Connection().Send("Target.detachFromTarget", { { "sessionId", target.session } });
        }
    }
    delete m_area;
}

// Each target is a window of its own: a tab behind another would have its frames and its animation frames held
// back. The window that the browser opened as it started is the first one taken.
void ChromiumBrowser::MakeTarget(int index) {
    m_targets[index].making = true;
    if (const std::string first = m_chromium->TakeTheFirstWindow(); !first.empty())
        return AttachTo(index, first);
    m_chromium->Connection().Send(
        "Target.createTarget", { { "url", "about:blank" }, { "newWindow", true } }, {},
        [this, index, alive = std::weak_ptr<char>(m_alive), chromium = m_chromium](const Json& result,
                                                                                   const std::string& error) {
            // A window made for a browser that has gone meanwhile goes too.
            if (alive.expired()) {
                if (error.empty())
                    chromium->Connection().Send("Target.closeTarget", { { "targetId", TextOf(result, "targetId") } });
                return;
            }
            if (!error.empty()) {
                ForgetTarget(index);
                return Diagnose("Chromium made no page for the show: " + error);
            }
            AttachTo(index, TextOf(result, "targetId"));
        });
}

void ChromiumBrowser::AttachTo(int index, const std::string& targetId) {
    m_targets[index].targetId = targetId;
    m_chromium->Connection().Send("Target.attachToTarget", { { "targetId", targetId }, { "flatten", true } }, {},
                                  WhileAlive([this, index](const Json& attached, const std::string& failed) {
                                      if (failed.empty())
                                          Attached(index, TextOf(attached, "sessionId"));
                                      else
                                          ForgetTarget(index);
                                  }));
}

// An answer that comes after the browser has gone (its screen went, or the show ends) is nobody's.
DevToolsConnection::Reply ChromiumBrowser::WhileAlive(DevToolsConnection::Reply reply) const {
    if (!reply)
        return reply;
    return
        [alive = std::weak_ptr<char>(m_alive), reply = std::move(reply)](const Json& result, const std::string& error) {
            if (!alive.expired())
                reply(result, error);
        };
}

// A target that could not be made is asked for again with the next page.
void ChromiumBrowser::ForgetTarget(int index) {
    m_targets[index].targetId.clear();
    m_targets[index].making = false;
}

// A renderer stuck in a page's script takes no other page: the target goes, with its renderer, and a new one
// takes its place.
void ChromiumBrowser::ReplaceTarget(int index) {
    Target& target = m_targets[index];
    m_chromium->StopListening(target.session);
    m_chromium->Connection().Send("Target.closeTarget", { { "targetId", target.targetId } });
    target.session.clear();
    target.targetId.clear();
    target.frame = QImage();
    target.hidingScriptId.clear();
    target.mutingScriptIds.clear();
    target.mutingUnanswered = 0;
    target.doubtful = false;
    MakeTarget(index);
}

void ChromiumBrowser::Attached(int index, const std::string& session) {
    Target& target = m_targets[index];
    target.session = session;
    target.making = false;
    m_chromium->Listen(session,
                       [this, index](const std::string& method, const Json& params) { Event(index, method, params); });
    Send(index, "Page.enable");
    Send(index, "Page.setLifecycleEventsEnabled", { { "enabled", true } });
    Send(index, "Network.enable");
    Send(index, "Network.setUserAgentOverride", { { "userAgent", m_chromium->UserAgent() } });
    Send(index, "Fetch.enable", { { "patterns", Json::array({ { { "urlPattern", "*" } } }) } });
    Send(index, "Emulation.setScriptExecutionDisabled", { { "value", (m_downloadControl & DLCTL_NO_SCRIPTS) != 0 } });
    SizeTarget(index);
    target.firstLoadWaits = true;
    target.screencasting = false;
    MuteTarget(index);
    // The first page waits until the browser has answered the set-up, so that it loads with all of it (the user
    // agent, and the muting scripts under load, once came too late for a page otherwise).
    Send(index, "Page.startScreencast", { { "format", "png" }, { "everyNthFrame", 1 } },
         [this, index, session](const Json&, const std::string&) {
             if (m_targets[index].session != session)
                 return;
             m_targets[index].screencasting = true;
             LoadOnceSetUp(index);
         });
}

void ChromiumBrowser::LoadOnceSetUp(int index) {
    Target& target = m_targets[index];
    if (!target.firstLoadWaits || !target.screencasting || target.mutingUnanswered > 0)
        return;
    target.firstLoadWaits = false;
    if (!target.settled)
        Load(index);
}

// Chromium cannot mute one page target over its protocol, so the target's documents keep silent from within,
// from the next document on.
void ChromiumBrowser::MuteTarget(int index) {
    Target& target = m_targets[index];
    for (const std::string& script : target.mutingScriptIds)
        Send(index, "Page.removeScriptToEvaluateOnNewDocument", { { "identifier", script } });
    target.mutingScriptIds.clear();
    if (!m_soundMuted || target.session.empty())
        return;
    for (const char* world : { "", ShowWorld }) {
        Json params { { "source", MutingScriptSource() } };
        if (*world)
            params["worldName"] = world;
        ++target.mutingUnanswered;
        Send(index, "Page.addScriptToEvaluateOnNewDocument", std::move(params),
             [this, index, session = target.session](const Json& result, const std::string&) {
                 Target& answered = m_targets[index];
                 if (answered.session != session)
                     return;
                 answered.mutingScriptIds.push_back(TextOf(result, "identifier"));
                 --answered.mutingUnanswered;
                 LoadOnceSetUp(index);
             });
    }
}

void ChromiumBrowser::SetPageSoundMuted(bool muted) {
    if (muted == m_soundMuted)
        return;
    m_soundMuted = muted;
    MuteTarget(0);
    MuteTarget(1);
}

void ChromiumBrowser::Send(int index, std::string_view method, Json params, DevToolsConnection::Reply reply) {
    const Target& target = m_targets[index];
    if (!target.session.empty())
        m_chromium->Connection().Send(method, std::move(params), target.session, WhileAlive(std::move(reply)));
}

// The page is laid out at the screen's size divided by its zoom and drawn at the screen's full resolution.
void ChromiumBrowser::SizeTarget(int index) {
    const Target& target = m_targets[index];
    const QSize size = m_area->size().expandedTo(QSize(1, 1));
    Send(index, "Emulation.setDeviceMetricsOverride",
         { { "width", static_cast<int>(size.width() / target.zoom) },
           { "height", static_cast<int>(size.height() / target.zoom) },
           { "deviceScaleFactor", target.zoom },
           { "mobile", false } });
}

void ChromiumBrowser::Event(int index, const std::string& method, const Json& params) {
    Target& target = m_targets[index];
    if (method == "Page.screencastFrame") {
        if (const auto frameSession = params.find("sessionId"); frameSession != params.end())
            Send(index, "Page.screencastFrameAck", { { "sessionId", *frameSession } });
        // A frame drawn before the picture that the page came with would take the page back, or show the
        // document before it.
        if (DrawnBeforeThePicture(FrameDrawnAt(params), target.pictureCameAt))
            return;
        const QImage frame = FrameFromPng(TextOf(params, "data"));
        if (frame.isNull())
            return;
        target.frame = frame;
        if (m_change.Shown() == index)
            m_area->Show(frame);
    } else if (method == "Page.lifecycleEvent") {
        if (TextOf(params, "frameId") != target.targetId)
            return;
        target.watch.Lifecycle(TextOf(params, "frameId"), TextOf(params, "loaderId"), TextOf(params, "name"));
        if (TextOf(params, "name") == "load" && !target.settled)
            TakeTheFrameAfterTheLoad(index);
        Settle(index);
    } else if (method == "Network.responseReceived") {
        // The document's answer may come before the navigation's own, which names the main frame; a page
        // target's main frame has the target's id.
        if (TextOf(params, "type") == "Document" && TextOf(params, "frameId") == target.targetId) {
            const Json& response = ObjectOf(params, "response");
            const auto status = response.find("status");
            target.watch.DocumentAnswered(TextOf(params, "loaderId"),
                                          status != response.end() && status->is_number() ? status->get<int>() : 0);
            Settle(index);
        }
    } else if (method == "Fetch.requestPaused") {
        const std::string url = TextOf(ObjectOf(params, "request"), "url");
        const bool blocked = BlockedRequest(KindOf(TextOf(params, "resourceType")), m_downloadControl, SchemeOf(url));
        if (blocked)
            Send(index, "Fetch.failRequest",
                 { { "requestId", TextOf(params, "requestId") }, { "errorReason", "BlockedByClient" } });
        else
            Send(index, "Fetch.continueRequest", { { "requestId", TextOf(params, "requestId") } });
    } else if (method == "Page.javascriptDialogOpening") {
        // Answered as Cancel would be, unseen.
        Send(index, "Page.handleJavaScriptDialog", { { "accept", false } });
    } else if (method == "Inspector.targetCrashed") {
        Diagnose("the renderer of a page of the show's Chromium ended");
        target.doubtful = true;
        Do(m_change.RendererGone(index, false));
    }
}

// The frame that a page takes the screen with is a picture taken after its load event: a frame of the screencast
// that arrives then may have been drawn before the page came (of the page that the target showed before), and
// a still page may draw nothing more.
void ChromiumBrowser::TakeTheFrameAfterTheLoad(int index) {
    Target& target = m_targets[index];
    target.showContext = 0;
    if (target.hiddenElements.empty())
        return TakeTheTitleAndThePicture(index);
    const int load = target.loads;
    InTheShowsWorld(index, [this, index, load](int context) {
        Target& loaded = m_targets[index];
        if (loaded.settled || loaded.loads != load)
            return;
        // The style is put in once more before the picture: the new document's script may have come late.
        if (context && !loaded.hiddenElements.empty())
            Send(index, "Runtime.evaluate",
                 { { "expression", HidingScriptSource(loaded.hiddenElements) }, { "contextId", context } });
        TakeTheTitleAndThePicture(index);
    });
}

// The show's world in the target's document: made once for the document, then kept; 0 where it could not be.
void ChromiumBrowser::InTheShowsWorld(int index, std::function<void(int context)> then) {
    Target& target = m_targets[index];
    if (target.showContext)
        return then(target.showContext);
    Send(index, "Page.createIsolatedWorld", { { "frameId", target.watch.FrameId() }, { "worldName", ShowWorld } },
         [this, index, load = target.loads, then = std::move(then)](const Json& world, const std::string& error) {
             Target& made = m_targets[index];
             const auto context = world.find("executionContextId");
             if (error.empty() && made.loads == load && context != world.end() && context->is_number_integer())
                 made.showContext = context->get<int>();
             then(made.showContext);
         });
}

// The target's title as Chromium tells it by itself stays the address: the page's own is asked for, and comes
// before the picture.
void ChromiumBrowser::TakeTheTitleAndThePicture(int index) {
    Send(index, "Page.getNavigationHistory", Json::object(), [this, index](const Json& history, const std::string&) {
        const auto entries = history.find("entries");
        const auto current = history.find("currentIndex");
        if (entries == history.end() || !entries->is_array() || current == history.end() ||
            !current->is_number_integer() || current->get<int>() < 0 || current->get<size_t>() >= entries->size())
            return;
        m_targets[index].title = TextOf((*entries)[current->get<size_t>()], "title");
    });
    Send(index, "Page.captureScreenshot", { { "format", "png" } },
         [this, index](const Json& result, const std::string& error) {
             Target& target = m_targets[index];
             const QImage frame = error.empty() ? FrameFromPng(TextOf(result, "data")) : QImage();
             if (frame.isNull() || target.settled)
                 return;
             target.frame = frame;
             target.pictureCameAt = SecondsSinceTheEpoch();
             target.watch.FrameDrawn();
             Settle(index);
         });
}

// The link under the pointer is the status bar's text, as on the other engines. One question is out at a time;
// a move meanwhile is asked about when it is answered.
void ChromiumBrowser::AskForTheLinkAt(int index, int x, int y) {
    m_nextLinkPlace = { x, y };
    if (m_linkAsked)
        return;
    m_linkAsked = true;
    m_nextLinkPlace.reset();
    InTheShowsWorld(index, [this, index, x, y](int context) {
        if (!context) {
            m_linkAsked = false;
            return;
        }
        Send(index, "Runtime.evaluate",
             { { "expression", LinkAtSource(x, y) }, { "contextId", context }, { "returnByValue", true } },
             [this, index](const Json& answer, const std::string& error) {
                 m_linkAsked = false;
                 const std::string link = error.empty() ? TextOf(ObjectOf(answer, "result"), "value") : std::string();
                 if (link != m_linkUnderThePointer && m_change.Reports(index)) {
                     m_linkUnderThePointer = link;
                     if (m_events.OnStatusTextChange)
                         m_events.OnStatusTextChange(link);
                 }
                 if (const auto place = m_nextLinkPlace; place && m_change.Shown() == index)
                     AskForTheLinkAt(index, place->first, place->second);
             });
    });
}

void ChromiumBrowser::BrowserEvent(const std::string& method, const Json& params) {
    const Json& info = ObjectOf(params, "targetInfo");
    const std::string targetId = TextOf(info, "targetId");
    if (method == "Target.targetCreated") {
        // A window that a page of this browser opens never shows: the show is the only window.
        const std::string opener = TextOf(info, "openerId");
        if (opener.empty() || (opener != m_targets[0].targetId && opener != m_targets[1].targetId))
            return;
        bool cancel = false;
        if (m_events.OnNewWindow2)
            m_events.OnNewWindow2(cancel);
        m_chromium->Connection().Send("Target.closeTarget", { { "targetId", targetId } });
    }
}

void ChromiumBrowser::Settle(int index) {
    Target& target = m_targets[index];
    if (target.settled)
        return;
    switch (target.watch.Outcome()) {
    case PageLoadOutcome::Loaded:
        target.settled = true;
        target.doubtful = false;
        Do(m_change.PageLoaded(index));
        Do(m_change.FrameDrawn(index));
        return;
    case PageLoadOutcome::Failed:
        target.settled = true;
        target.doubtful = false;
        Diagnose("the page " + target.address + " did not load: " + target.watch.WhyFailed());
        Do(m_change.PageFailed(index));
        return;
    case PageLoadOutcome::Pending:
        return;
    }
}

void ChromiumBrowser::Do(const PageChangeSteps& steps) {
    for (const PageChangeStep& step : steps)
        Do(step);
}

void ChromiumBrowser::Do(const PageChangeStep& step) {
    Target& target = m_targets[step.view];
    // The page is on the screen once the show hears it complete: it starts to move from its top.
    if (step.step == ViewStep::ReportComplete && !target.scrollScript.empty()) {
        InTheShowsWorld(step.view, [this, index = step.view, script = target.scrollScript](int context) {
            if (!context)
                return Diagnose("the page's scroll could not start: the show has no world in the page");
            Send(index, "Runtime.evaluate", { { "expression", script }, { "contextId", context } },
                 [](const Json& result, const std::string& failed) {
                     if (!failed.empty() || result.contains("exceptionDetails"))
                         Diagnose("the page's scroll could not start: " + (failed.empty() ? result.dump() : failed));
                 });
        });
    }
    if (ReportToTheShow(step.step, m_events, [&target] { return target.title; }))
        return;
    switch (step.step) {
    case ViewStep::LoadOutOfSight:
    case ViewStep::LoadInPlace:
        target.address = m_nextAddress;
        target.zoom = m_nextZoom;
        target.hiddenElements = m_nextHiddenElements;
        target.scrollScript = m_nextScrollScript;
        Load(step.view);
        return;
    case ViewStep::AskAgain:
        Load(step.view);
        return;
    case ViewStep::Show:
        m_area->Show(target.frame);
        m_linkUnderThePointer.clear();
        return;
    case ViewStep::Hide:
        if (m_change.Shown() < 0)
            m_area->Show(QImage());
        return;
    case ViewStep::Blank:
        target.settled = true;
        target.watch = PageLoadWatch();
        target.frame = QImage();
        Send(step.view, "Page.navigate", { { "url", "about:blank" } });
        return;
    default:
        return;
    }
}

void ChromiumBrowser::Load(int index) {
    Target& target = m_targets[index];
    target.settled = false;
    target.showContext = 0;
    target.watch.Asked();
    if (target.doubtful && !target.session.empty())
        ReplaceTarget(index);
    if (target.targetId.empty() && !target.making)
        MakeTarget(index);
    // A target not yet set up loads the page once it is.
    if (target.session.empty() || target.firstLoadWaits)
        return;
    target.doubtful = true;
    SizeTarget(index);
    if (!target.hidingScriptId.empty())
        Send(index, "Page.removeScriptToEvaluateOnNewDocument", { { "identifier", target.hidingScriptId } });
    target.hidingScriptId.clear();
    if (!target.hiddenElements.empty())
        Send(index, "Page.addScriptToEvaluateOnNewDocument",
             { { "source", OnceTheDocumentIsThere(HidingScriptSource(target.hiddenElements)) },
               { "worldName", ShowWorld } },
             [this, index](const Json& result, const std::string&) {
                 m_targets[index].hidingScriptId = TextOf(result, "identifier");
             });
    const std::string url = ToStdString(AddressOfEntry(target.address).toString(QUrl::FullyEncoded));
    const int load = ++target.loads;
    Send(index, "Page.navigate", { { "url", url } }, [this, index, load](const Json& result, const std::string& error) {
        Target& asked = m_targets[index];
        if (asked.settled || asked.loads != load)
            return;
        const std::string errorText = error.empty() ? TextOf(result, "errorText") : error;
        asked.watch.NavigationAnswered(TextOf(result, "frameId"), TextOf(result, "loaderId"), errorText);
        // A navigation within the document has no load event to wait for.
        if (errorText.empty() && TextOf(result, "loaderId").empty())
            TakeTheFrameAfterTheLoad(index);
        Settle(index);
    });
}

bool ChromiumBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_area)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        SizeTarget(0);
        SizeTarget(1);
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        PassToThePage(*static_cast<QSinglePointEvent*>(event));
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Keys that the show lets through reach the page on the screen.
        if (m_change.Shown() >= 0)
            Send(m_change.Shown(), "Input.dispatchKeyEvent", KeyEventOf(*static_cast<QKeyEvent*>(event)));
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// What the show lets through of the pointer (the moves, clicks and wheel that do not end it) reaches the page on
// the screen, as it would the page of the other engines, at the place where the page is drawn.
void ChromiumBrowser::PassToThePage(const QSinglePointEvent& event) {
    const int index = m_change.Shown();
    if (index < 0)
        return;
    Json params = PointerEventOf(event, m_targets[index].zoom);
    if (event.type() == QEvent::MouseMove)
        AskForTheLinkAt(index, static_cast<int>(params["x"].get<double>()),
                        static_cast<int>(params["y"].get<double>()));
    Send(index, "Input.dispatchMouseEvent", std::move(params));
}

void ChromiumBrowser::SetDownloadOptions(uint32_t downloadControl) {
    m_downloadControl = downloadControl;
    for (int index = 0; index < 2; ++index)
        Send(index, "Emulation.setScriptExecutionDisabled", { { "value", (downloadControl & DLCTL_NO_SCRIPTS) != 0 } });
}

// Offline is carried by the download-control word, which the request rules honour.
void ChromiumBrowser::SetOffline(bool) {}

void ChromiumBrowser::SetSeamlessPageChange(bool seamless) {
    if (seamless == m_change.Seamless())
        return;
    m_change.SetSeamless(seamless);
}

void ChromiumBrowser::SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) {
    m_nextZoom = zoomPercent / 100.0;
    m_nextHiddenElements = hiddenElements;
}

void ChromiumBrowser::SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) {
    m_nextScrollScript = ScrollScriptSource(pixelsPerSecond, overSeconds);
}

void ChromiumBrowser::Navigate(const std::string& address) {
    m_nextAddress = address;
    Do(m_change.PageAsked());
}

} // namespace websaver
