#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/show/DevToolsConnection.h"
#include "core/show/EngineRestarts.h"
#include "platform/BrowserPipe.h"

class QSocketNotifier;

namespace websaver {

// The system's Chromium as the show's one browser process: headless, with no connection to any display,
// spoken to over its DevTools pipe. Its page targets are the screens' browsers'; each hears the events of its
// own sessions, and every browser the events of the browser itself. A browser process that ends, breaks the
// protocol or stops answering is started anew (a few times a minute at most), and the browsers hear when it
// has gone and when it is back.
class ChromiumProcess final : public QObject {
public:
    using Json = DevToolsConnection::Json;
    using Listener = std::function<void(const std::string& method, const Json& params)>;

    // Starts the program; nothing, with the reason, when it could not be started. profileFolder keeps the saver's
    // sign-ins; empty, the browser's data lies in a folder of its own that goes with it.
    static std::shared_ptr<ChromiumProcess> Launch(const std::string& program, const std::string& profileFolder,
                                                   std::string& whyNot);
    // Calls back in the event loop once the browser started has answered (true), or ended, broken the protocol or
    // stayed silent for a few seconds (false, with the reason), so that a Chromium that cannot run here leaves the
    // show to the other engine while the browser's start and the toolkit's overlap.
    using FirstAnswer = std::function<void(bool answered, const std::string& whyNot)>;
    void WhenItFirstAnswers(FirstAnswer then);
    ~ChromiumProcess() override;

    DevToolsConnection& Connection() { return *m_connection; }
    // The user agent of an ordinary Chromium of this version, which pages see instead of the headless one's.
    const std::string& UserAgent() const { return m_userAgent; }
    bool Running() const { return m_running; }
    const std::string& Program() const { return m_program; }
    // The window that the browser opened as it started, for the first page target that the show needs; empty
    // once taken, or where there was none. It stays open for as long as the browser runs: Chromium ends its
    // session once its last window has closed, and forgets the session's cookies before they could be kept. A
    // browser that lets it go gives it back (true where the target was that window) instead of closing it.
    std::string TakeTheFirstWindow();
    bool GiveBackTheFirstWindow(const std::string& targetId);

    void Listen(const std::string& session, Listener listener);
    void StopListening(const std::string& session);
    int ListenToTheBrowser(Listener listener);
    void StopListeningToTheBrowser(int id);
    // Each browser hears when the process has gone (its pages with it) and when a new one answers.
    struct RestartListener {
        std::function<void()> gone;
        std::function<void()> back;
    };
    int ListenToRestarts(RestartListener listener);
    void StopListeningToRestarts(int id);

private:
    ChromiumProcess(std::string program, std::string dataFolder);
    bool StartTheProgram();
    void AskForVersion(std::function<void(bool answered)> then);
    void FirstAnswerCame(bool answered, const std::string& whyNot);
    // Reads the pipe outside the event loop until done is set or the time is up; false when the browser went.
    bool ReadUntil(const bool& done, std::chrono::milliseconds limit);
    void RestoreSessionCookies(std::function<void()> then);
    void SaveSessionCookies();
    void Close();
    void ReadInTheEventLoop();
    void ReadWhatCame();
    void Dispatch(const std::string& method, const Json& params, const std::string& session);
    void Ended();
    void Lose();
    void StartAnew();
    void Ping();

    std::string m_program;
    std::string m_dataFolder;
    // Whether the data folder is the saver's profile, which keeps its sign-ins from one show to the next.
    bool m_keepsLogin { false };
    std::unique_ptr<QTemporaryDir> m_ownData;
    std::optional<BrowserPipe> m_pipe;
    int64_t m_processId { -1 };
    std::unique_ptr<DevToolsConnection> m_connection;
    QSocketNotifier* m_notifier { nullptr };
    std::map<std::string, Listener> m_sessions;
    std::map<int, Listener> m_browserListeners;
    std::map<int, RestartListener> m_restartListeners;
    int m_nextListener { 1 };
    std::string m_userAgent;
    std::string m_commandLineAgent;
    std::string m_firstWindow;
    std::string m_firstWindowTaken;
    bool m_running { false };
    // Until the first answer, or the word that none came, those who wait for it.
    enum class FirstAnswerState { NotAsked, Awaited, Came, NeverCame } m_firstAnswer { FirstAnswerState::NotAsked };
    std::vector<FirstAnswer> m_awaitingTheFirstAnswer;
    std::string m_whyNoAnswer;
    QTimer m_firstAnswerLimit;
    // The watch for a browser that stops answering, and the starts of the last minute.
    QTimer m_pinger;
    QElapsedTimer m_unanswered;
    EngineRestarts m_starts;
};

} // namespace websaver
