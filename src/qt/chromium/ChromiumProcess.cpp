#include "qt/chromium/ChromiumProcess.h"

#include <QSocketNotifier>
#include <chrono>
#include <cstdio>

#include "core/show/ChromiumCookies.h"
#include "core/show/ChromiumUserAgent.h"
#include "platform/ProcessControl.h"
#include "platform/ProcessIdentity.h"
#include "platform/UserFolders.h"
#include "qt/toolkit/QtText.h"
#include "util/Diagnostics.h"
#include "util/TextReplace.h"

namespace websaver {

namespace {

constexpr std::chrono::seconds LongestStart { 10 };
// A browser that answers nothing for this long is taken as hung, and replaced.
constexpr int LongestSilenceMilliseconds = 15000;
constexpr int PingMilliseconds = 5000;
constexpr size_t MostStartsAMinute = 5;

// What an ordinary Chromium of the version says of itself: the headless one names itself so, which pages can
// see and some refuse.
std::string OrdinaryUserAgent(const std::string& headless) {
    return ReplaceEvery(headless, "HeadlessChrome/", "Chrome/");
}

// The user agent for the browser's command line, of the program's major version: an override sent over the
// protocol reaches neither the page's workers nor, at times, its first page. The version known from the program's
// last start saves running the program once more before it starts.
std::string CommandLineUserAgent(const std::string& program) {
    const KnownChromiumVersions known = KnownChromiumVersions::OfTheUser();
    std::string major = known.MajorOf(program);
    if (major.empty()) {
        major = MajorVersionIn(FirstLineOfProgram(program, { "--version" }).value_or(""));
        known.Keep(program, major);
    }
    return OrdinaryUserAgentOfMajor(major);
}

// Chromium's command line for the show; its pages play without a click, as on QtWebEngine.
std::vector<std::string> Arguments(const std::string& dataFolder, const std::string& userAgent) {
    std::vector<std::string> arguments { "--headless=new",
                                         "--remote-debugging-pipe",
                                         "--user-data-dir=" + dataFolder,
                                         "--no-first-run",
                                         "--no-default-browser-check",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--disable-default-apps",
                                         "--disable-breakpad",
                                         "--disable-features=Translate,MediaRouter,OptimizationHints",
                                         "--hide-scrollbars",
                                         "--autoplay-policy=no-user-gesture-required",
                                         "--password-store=basic",
                                         "--use-mock-keychain",
                                         "about:blank" };
    if (!userAgent.empty())
        arguments.insert(arguments.begin(), "--user-agent=" + userAgent);
    // Chromium refuses its sandbox to root; only there does it run without.
    if (RunsAsSuperuser())
        arguments.insert(arguments.begin(), "--no-sandbox");
    return arguments;
}

constexpr std::chrono::milliseconds LongestClose { 3000 };
constexpr const char* EndedAtOnce = "it ended at once (run it with WEBSAVER_DEBUG=2 to see why)";

} // namespace

std::shared_ptr<ChromiumProcess> ChromiumProcess::Launch(const std::string& program, const std::string& profileFolder,
                                                         std::string& whyNot) {
    auto ownData = profileFolder.empty() ? std::make_unique<QTemporaryDir>() : nullptr;
    if ((ownData && !ownData->isValid()) || (!ownData && !MakePrivateFolder(profileFolder))) {
        whyNot = "no folder could be made for its data";
        return nullptr;
    }
    const std::string dataFolder = ownData ? FileNameOf(ownData->path()) : profileFolder;
    std::shared_ptr<ChromiumProcess> process(new ChromiumProcess(program, dataFolder));
    process->m_ownData = std::move(ownData);
    process->m_keepsLogin = !profileFolder.empty();
    process->m_commandLineAgent = CommandLineUserAgent(program);
    if (!process->StartTheProgram()) {
        whyNot = "it could not be started";
        return nullptr;
    }
    if (RunsAsSuperuser())
        std::fputs("websaver: running as root, so Chromium runs without its sandbox\n", stderr);
    return process;
}

void ChromiumProcess::WhenItFirstAnswers(FirstAnswer then) {
    if (m_firstAnswer == FirstAnswerState::Came || m_firstAnswer == FirstAnswerState::NeverCame) {
        QTimer::singleShot(
            0, this, [this, then = std::move(then)] { then(m_firstAnswer == FirstAnswerState::Came, m_whyNoAnswer); });
        return;
    }
    m_awaitingTheFirstAnswer.push_back(std::move(then));
    if (m_firstAnswer == FirstAnswerState::Awaited)
        return;
    m_firstAnswer = FirstAnswerState::Awaited;
    m_firstAnswerLimit.setSingleShot(true);
    QObject::connect(&m_firstAnswerLimit, &QTimer::timeout, this, [this] {
        FirstAnswerCame(false, "it did not answer within " + std::to_string(LongestStart.count()) + " seconds");
    });
    m_firstAnswerLimit.start(std::chrono::duration_cast<std::chrono::milliseconds>(LongestStart));
    AskForVersion([this](bool answered) {
        if (answered)
            RestoreSessionCookies([this] { FirstAnswerCame(true, {}); });
        else
            FirstAnswerCame(false, EndedAtOnce);
    });
    ReadInTheEventLoop();
}

void ChromiumProcess::FirstAnswerCame(bool answered, const std::string& whyNot) {
    if (m_firstAnswer != FirstAnswerState::Awaited)
        return;
    m_firstAnswerLimit.stop();
    m_firstAnswer = answered ? FirstAnswerState::Came : FirstAnswerState::NeverCame;
    m_whyNoAnswer = whyNot;
    if (answered) {
        m_running = true;
        m_unanswered.invalidate();
    } else if (m_notifier) {
        // This may run within the notifier's own signal.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    // A waiting one may let go of the process as it hears.
    const auto waiting = std::exchange(m_awaitingTheFirstAnswer, {});
    for (const FirstAnswer& then : waiting)
        then(answered, whyNot);
}

ChromiumProcess::ChromiumProcess(std::string program, std::string dataFolder)
    : m_program(std::move(program)), m_dataFolder(std::move(dataFolder)) {
    m_pinger.setInterval(PingMilliseconds);
    QObject::connect(&m_pinger, &QTimer::timeout, this, [this] { Ping(); });
}

ChromiumProcess::~ChromiumProcess() {
    delete m_notifier;
    m_notifier = nullptr;
    Close();
    EndChildProcess(m_processId);
}

bool ChromiumProcess::StartTheProgram() {
    m_pipe.reset();
    auto pipe = BrowserPipe::Make();
    if (!pipe)
        return false;
    m_pipe.emplace(std::move(*pipe));
    const auto processId =
        m_pipe->StartBrowser(m_program, Arguments(m_dataFolder, m_commandLineAgent), !ToolkitReportsEnabled());
    if (!processId)
        return false;
    m_processId = *processId;
    m_starts.CountAStart();
    m_connection = std::make_unique<DevToolsConnection>(
        [this](std::string_view bytes) {
            if (m_pipe->Write(bytes))
                return true;
            // A browser that takes no command has ended, but not while its sender is still at work.
            QTimer::singleShot(0, this, [this] { Ended(); });
            return false;
        },
        [this](const std::string& method, const Json& params, const std::string& session) {
            Dispatch(method, params, session);
        });
    return true;
}

// The browser's version, and the window it opened as it started; answered once both have come.
void ChromiumProcess::AskForVersion(std::function<void(bool answered)> then) {
    auto versionCame = std::make_shared<bool>(false);
    m_connection->Send(
        "Browser.getVersion", Json::object(), {}, [this, versionCame](const Json& result, const std::string& error) {
            if (!error.empty())
                return;
            *versionCame = true;
            m_userAgent = OrdinaryUserAgent(TextOf(result, "userAgent"));
            // A program whose file stayed as it was may still have changed its version.
            if (const std::string major = MajorVersionIn(m_userAgent); major != MajorVersionIn(m_commandLineAgent))
                KnownChromiumVersions::OfTheUser().Keep(m_program, major);
        });
    m_connection->Send("Target.getTargets", Json::object(), {},
                       [this, versionCame, then = std::move(then)](const Json& result, const std::string&) {
                           m_firstWindow.clear();
                           const auto targets = result.find("targetInfos");
                           for (size_t at = 0; targets != result.end() && targets->is_array() && at < targets->size() &&
                                               m_firstWindow.empty();
                                ++at) {
                               if (TextOf((*targets)[at], "type") == "page")
                                   m_firstWindow = TextOf((*targets)[at], "targetId");
                           }
                           then(*versionCame);
                       });
}

bool ChromiumProcess::ReadUntil(const bool& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done && std::chrono::steady_clock::now() < end) {
        if (!m_pipe->WaitUntilReadable(100))
            continue;
        char buffer[1 << 16];
        const auto got = m_pipe->Read(buffer, sizeof buffer);
        if (got && (*got == 0 || !m_connection->Receive(std::string_view(buffer, *got))))
            return false;
    }
    return true;
}

std::string ChromiumProcess::TakeTheFirstWindow() {
    if (!m_firstWindow.empty())
        m_firstWindowTaken = m_firstWindow;
    return std::exchange(m_firstWindow, {});
}

bool ChromiumProcess::GiveBackTheFirstWindow(const std::string& targetId) {
    if (targetId.empty() || targetId != m_firstWindowTaken)
        return false;
    m_firstWindow = std::exchange(m_firstWindowTaken, {});
    return true;
}

// The event loop reads once the show's application runs, which the first listener comes with.
void ChromiumProcess::ReadInTheEventLoop() {
    if (m_notifier || !m_pipe)
        return;
    m_notifier = new QSocketNotifier(m_pipe->ReadableDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { ReadWhatCame(); });
    m_unanswered.invalidate();
    m_pinger.start();
}

void ChromiumProcess::ReadWhatCame() {
    char buffer[1 << 16];
    while (m_running || m_firstAnswer == FirstAnswerState::Awaited) {
        const auto got = m_pipe->Read(buffer, sizeof buffer);
        if (!got)
            return;
        if (*got == 0 || !m_connection->Receive(std::string_view(buffer, *got))) {
            Ended();
            return;
        }
    }
}

void ChromiumProcess::Dispatch(const std::string& method, const Json& params, const std::string& session) {
    if (session.empty()) {
        // A listener may stop listening while it is told.
        const auto listeners = m_browserListeners;
        for (const auto& [id, listener] : listeners)
            listener(method, params);
        return;
    }
    if (const auto listener = m_sessions.find(session); listener != m_sessions.end()) {
        const Listener copy = listener->second;
        copy(method, params);
    }
}

// The browser took no command, or its pipe ended or broke the protocol: one that had answered is lost and started
// anew, one that never did leaves the show to the other engine.
void ChromiumProcess::Ended() {
    if (m_running)
        Lose();
    else
        FirstAnswerCame(false, EndedAtOnce);
}

// A browser that answers nothing for a while is as good as gone: a stopped or hung one never comes back by
// itself.
void ChromiumProcess::Ping() {
    if (!m_running)
        return;
    if (m_unanswered.isValid()) {
        if (m_unanswered.elapsed() >= LongestSilenceMilliseconds) {
            Diagnose("the show's Chromium answered nothing for " + std::to_string(LongestSilenceMilliseconds / 1000) +
                     " seconds: it is replaced");
            Lose();
        }
        return;
    }
    m_unanswered.start();
    m_connection->Send("Browser.getVersion", Json::object(), {},
                       [this](const Json&, const std::string&) { m_unanswered.invalidate(); });
}

void ChromiumProcess::Lose() {
    if (!m_running)
        return;
    m_running = false;
    m_pinger.stop();
    // Lose may run within the notifier's own signal.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    EndChildProcess(m_processId);
    m_processId = -1;
    Diagnose("the show's Chromium has gone");
    m_sessions.clear();
    // The browsers let their pages go first, so that no reply that fails now counts as a page's.
    const auto listeners = m_restartListeners;
    for (const auto& [id, listener] : listeners)
        listener.gone();
    m_connection->FailPendingReplies("the browser has gone");
    QTimer::singleShot(1000, this, [this] { StartAnew(); });
}

void ChromiumProcess::StartAnew() {
    if (m_starts.WithinAMinute() >= MostStartsAMinute) {
        Diagnose("the show's Chromium went " + std::to_string(MostStartsAMinute) +
                 " times within a minute: it is not started again");
        return;
    }
    if (!StartTheProgram()) {
        Diagnose("the show's Chromium could not be started again");
        return;
    }
    ReadInTheEventLoop();
    AskForVersion([this](bool answered) {
        if (!answered)
            return;
        m_unanswered.invalidate();
        RestoreSessionCookies([this] {
            const auto listeners = m_restartListeners;
            for (const auto& [id, listener] : listeners)
                listener.back();
        });
    });
    // Until it answers, the watch waits for its first word.
    m_unanswered.start();
    m_running = true;
}

void ChromiumProcess::Listen(const std::string& session, Listener listener) {
    ReadInTheEventLoop();
    m_sessions[session] = std::move(listener);
}

void ChromiumProcess::StopListening(const std::string& session) {
    m_sessions.erase(session);
}

int ChromiumProcess::ListenToTheBrowser(Listener listener) {
    ReadInTheEventLoop();
    m_browserListeners[m_nextListener] = std::move(listener);
    return m_nextListener++;
}

void ChromiumProcess::StopListeningToTheBrowser(int id) {
    m_browserListeners.erase(id);
}

int ChromiumProcess::ListenToRestarts(RestartListener listener) {
    m_restartListeners[m_nextListener] = std::move(listener);
    return m_nextListener++;
}

void ChromiumProcess::StopListeningToRestarts(int id) {
    m_restartListeners.erase(id);
}

// The pages wait for the cookies: a page asked for meanwhile would come without its sign-in.
void ChromiumProcess::RestoreSessionCookies(std::function<void()> then) {
    const Json cookies = m_keepsLogin ? KeptSessionCookies(m_dataFolder) : Json::array();
    if (cookies.empty())
        return then();
    m_connection->Send("Storage.setCookies", { { "cookies", cookies } }, {},
                       [then = std::move(then)](const Json&, const std::string&) { then(); });
}

void ChromiumProcess::SaveSessionCookies() {
    if (!m_keepsLogin || !m_running)
        return;
    bool done = false;
    bool answered = false;
    Json session = Json::array();
    m_connection->Send("Storage.getCookies", Json::object(), {}, [&](const Json& result, const std::string& error) {
        done = true;
        answered = error.empty();
        session = SessionCookiesOf(result);
    });
    ReadUntil(done, LongestClose);
    if (answered && !KeepSessionCookies(m_dataFolder, session))
        Diagnose("the session's cookies could not be kept in " + m_dataFolder);
}

// A browser that closes itself puts what it keeps on disk first; one that does not in time is ended.
void ChromiumProcess::Close() {
    if (!m_running || !m_keepsLogin)
        return;
    SaveSessionCookies();
    bool closed = false;
    m_connection->Send("Browser.close", Json::object(), {}, [&](const Json&, const std::string&) { closed = true; });
    ReadUntil(closed, LongestClose);
    if (AwaitChildProcessEnd(m_processId, LongestClose))
        m_processId = -1;
}

} // namespace websaver
