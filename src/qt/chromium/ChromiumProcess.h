#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/show/DevToolsConnection.h"
#include "platform/BrowserPipe.h"

class QSocketNotifier;

namespace websaver {

// The system's Chromium as the show's one browser process: headless, with no connection to any display,
// spoken to over its DevTools pipe. Its page targets are the screens' browsers'; each hears the events of its
// own sessions, and every browser the events of the browser itself.
class ChromiumProcess final : public QObject {
public:
    using Json = DevToolsConnection::Json;
    using Listener = std::function<void(const std::string& method, const Json& params)>;

    // Starts the program and waits until it answers (a few seconds at most), so that a Chromium that cannot run
    // here leaves the show to the other engine; nothing, with the reason, when it did not. profileFolder keeps
    // the saver's sign-ins; empty, the browser's data lies in a folder of its own that goes with it.
    static std::shared_ptr<ChromiumProcess> Start(const std::string& program, const std::string& profileFolder,
                                                  std::string& whyNot);
    ~ChromiumProcess() override;

    DevToolsConnection& Connection() { return m_connection; }
    // The user agent of an ordinary Chromium of this version, which pages see instead of the headless one's.
    const std::string& UserAgent() const { return m_userAgent; }
    const std::string& Version() const { return m_version; }
    bool Gone() const { return m_gone; }

    void Listen(const std::string& session, Listener listener);
    void StopListening(const std::string& session);
    int ListenToTheBrowser(Listener listener);
    void StopListeningToTheBrowser(int id);
    // Called once when the browser has gone (ended, crashed, or broke the protocol).
    void OnGone(std::function<void()> gone) { m_onGone = std::move(gone); }

private:
    ChromiumProcess(BrowserPipe pipe, int64_t processId);
    bool WaitForVersion(std::string& whyNot);
    void ReadInTheEventLoop();
    void ReadWhatCame();
    void Dispatch(const std::string& method, const Json& params, const std::string& session);
    void Lose();

    BrowserPipe m_pipe;
    int64_t m_processId;
    std::unique_ptr<QTemporaryDir> m_ownData;
    DevToolsConnection m_connection;
    QSocketNotifier* m_notifier { nullptr };
    std::map<std::string, Listener> m_sessions;
    std::map<int, Listener> m_browserListeners;
    int m_nextListener { 1 };
    std::function<void()> m_onGone;
    std::string m_userAgent;
    std::string m_version;
    bool m_gone { false };
};

} // namespace websaver
