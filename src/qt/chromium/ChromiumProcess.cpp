#include "qt/chromium/ChromiumProcess.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>

#include "platform/ProcessControl.h"
#include "platform/ProcessIdentity.h"
#include "util/Diagnostics.h"
#include "util/TextReplace.h"

namespace websaver {

namespace {

constexpr std::chrono::seconds LongestStart { 10 };

// What an ordinary Chromium of the version says of itself: the headless one names itself so, which pages can
// see and some refuse.
std::string OrdinaryUserAgent(const std::string& headless) {
    return ReplaceEvery(headless, "HeadlessChrome/", "Chrome/");
}

std::vector<std::string> Arguments(const std::string& dataFolder) {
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
                                         "--password-store=basic",
                                         "--use-mock-keychain",
                                         "about:blank" };
    // Chromium refuses its sandbox to root; only there does it run without.
    if (RunsAsSuperuser())
        arguments.insert(arguments.begin(), "--no-sandbox");
    return arguments;
}

} // namespace

std::shared_ptr<ChromiumProcess> ChromiumProcess::Start(const std::string& program, const std::string& profileFolder,
                                                        std::string& whyNot) {
    auto pipe = BrowserPipe::Make();
    if (!pipe) {
        whyNot = "no pipe could be made";
        return nullptr;
    }
    auto ownData = profileFolder.empty() ? std::make_unique<QTemporaryDir>() : nullptr;
    if (ownData && !ownData->isValid()) {
        whyNot = "no folder could be made for its data";
        return nullptr;
    }
    const std::string dataFolder = ownData ? ownData->path().toStdString() : profileFolder;
    const auto processId = pipe->StartBrowser(program, Arguments(dataFolder), !ToolkitReportsEnabled());
    if (!processId) {
        whyNot = "it could not be started";
        return nullptr;
    }
    if (RunsAsSuperuser())
        std::fputs("websaver: running as root, so Chromium runs without its sandbox\n", stderr);
    std::shared_ptr<ChromiumProcess> process(new ChromiumProcess(std::move(*pipe), *processId));
    process->m_ownData = std::move(ownData);
    if (!process->WaitForVersion(whyNot))
        return nullptr;
    return process;
}

ChromiumProcess::ChromiumProcess(BrowserPipe pipe, int64_t processId)
    : m_pipe(std::move(pipe)), m_processId(processId),
      m_connection([this](std::string_view bytes) { return m_pipe.Write(bytes); },
                   [this](const std::string& method, const Json& params, const std::string& session) {
                       Dispatch(method, params, session);
                   }) {}

ChromiumProcess::~ChromiumProcess() {
    delete m_notifier;
    KillProcess(m_processId);
    ::waitpid(static_cast<pid_t>(m_processId), nullptr, 0);
}

// Before the show's event loop runs, the first answer is waited for here; after it, the event loop reads.
bool ChromiumProcess::WaitForVersion(std::string& whyNot) {
    bool answered = false;
    m_connection.Send("Browser.getVersion", Json::object(), {}, [&](const Json& result, const std::string& error) {
        answered = error.empty();
        m_version = result.value("product", "");
        m_userAgent = OrdinaryUserAgent(result.value("userAgent", ""));
    });
    const auto end = std::chrono::steady_clock::now() + LongestStart;
    while (!answered && !m_gone && std::chrono::steady_clock::now() < end) {
        pollfd readable { m_pipe.ReadableDescriptor(), POLLIN, 0 };
        if (::poll(&readable, 1, 100) > 0)
            ReadWhatCame();
    }
    if (!answered) {
        whyNot = m_gone ? "it ended at once (run it with WEBSAVER_DEBUG=2 to see why)"
                        : "it did not answer within " + std::to_string(LongestStart.count()) + " seconds";
        return false;
    }
    return true;
}

// The event loop reads once the show's application runs, which the first listener comes with.
void ChromiumProcess::ReadInTheEventLoop() {
    if (m_notifier || m_gone)
        return;
    m_notifier = new QSocketNotifier(m_pipe.ReadableDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { ReadWhatCame(); });
}

void ChromiumProcess::ReadWhatCame() {
    char buffer[1 << 16];
    for (;;) {
        const auto got = m_pipe.Read(buffer, sizeof buffer);
        if (!got)
            return;
        if (*got == 0 || !m_connection.Receive(std::string_view(buffer, *got))) {
            Lose();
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

void ChromiumProcess::Lose() {
    if (m_gone)
        return;
    m_gone = true;
    if (m_notifier)
        m_notifier->setEnabled(false);
    Diagnose("the show's Chromium has gone");
    m_connection.FailPendingReplies("the browser has gone");
    if (m_onGone)
        m_onGone();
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

} // namespace websaver
