/*
 * Opens a Chromium window for signing in and keeps the profile's session cookies while a page is
 * open. RunChromiumLogin takes the lock, makes the folder and the pipe, starts the browser and
 * hands the pipe to LoginWindow. The loop in Run feeds what it reads to the DevTools connection,
 * which calls back into Event and into the answers to the cookie requests. When the pipe ends or a
 * message is refused, m_gone stops the loop and the child process is ended.
 */
#include "tools/ChromiumLogin.h"

#include <chrono>
#include <cstdio>

#include "core/app/SaverStartup.h"
#include "core/make/SaverMaking.h"
#include "core/show/ChromiumCookies.h"
#include "core/show/DevToolsConnection.h"
#include "platform/BrowserPipe.h"
#include "platform/InstanceLock.h"
#include "platform/ProcessControl.h"
#include "platform/ProcessIdentity.h"
#include "platform/UserFolders.h"

namespace websaver {

namespace {

using Json = DevToolsConnection::Json;

// Cookies can change without any page event, so Run also asks for them at this interval.
constexpr std::chrono::seconds KeepEvery { 1 };

// Both callbacks given to m_connection capture this, so an object must stay where it was made.
// m_pipe is declared before m_connection and so outlives it, as the write callback needs.
class LoginWindow {
public:
    LoginWindow(BrowserPipe pipe, std::string profileFolder)
        : m_pipe(std::move(pipe)), m_profileFolder(std::move(profileFolder)),
          m_connection(
              [this](std::string_view bytes) { return m_pipe.Write(bytes); },
              [this](const std::string& method, const Json& params, const std::string&) { Event(method, params); }) {}

    // Until the browser has gone: its last page closed, or it ended.
    void Run() {
        // Session cookies do not by themselves outlast a browser's run, so the ones kept earlier
        // are put back first.
        if (const Json cookies = KeptSessionCookies(m_profileFolder); !cookies.empty())
            m_connection.Send("Storage.setCookies", { { "cookies", cookies } });
        // Without discovery no target events come: m_pages would stay 0, and
        // KeepTheSessionsCookies returns at once when it is 0.
        m_connection.Send("Target.setDiscoverTargets", { { "discover", true } });
        auto lastKept = std::chrono::steady_clock::now();
        while (!m_gone) {
            if (m_pipe.WaitUntilReadable(200))
                ReadWhatCame();
            if (std::chrono::steady_clock::now() - lastKept >= KeepEvery) {
                KeepTheSessionsCookies();
                lastKept = std::chrono::steady_clock::now();
            }
        }
    }

private:
    // Reads until the pipe has nothing more to give for now, which is the case without a value. A
    // count of 0 is the pipe's end.
    void ReadWhatCame() {
        char buffer[1 << 16];
        for (;;) {
            const auto got = m_pipe.Read(buffer, sizeof buffer);
            if (!got)
                return;
            if (*got == 0 || !m_connection.Receive(std::string_view(buffer, *got))) {
                m_gone = true;
                return;
            }
        }
    }

    void Event(const std::string& method, const Json& params) {
        const bool page = TextOf(ObjectOf(params, "targetInfo"), "type") == "page";
        if (method == "Target.targetCreated" && page)
            ++m_pages;
        // A page that came or changed may have signed in; a window closed at once leaves no time for more.
        if (method == "Target.targetInfoChanged" && page)
            KeepTheSessionsCookies();
        // Once the last page has closed, the browser is ending and its cookies are no longer the session's:
        // what was kept while a page was open stays.
        if (method == "Target.targetDestroyed" && m_pages > 0 && --m_pages == 0)
            m_connection.Send("Browser.close");
    }

    void KeepTheSessionsCookies() {
        if (m_pages == 0)
            return;
        m_connection.Send("Storage.getCookies", Json::object(), {},
                          [this](const Json& result, const std::string& error) {
                              // An answer that came as the browser ended may hold nothing, which is no sign-out.
                              const nlohmann::json cookies = SessionCookiesOf(result);
                              // The dumped text is compared with what was last kept, so unchanged
                              // cookies are not written again. m_kept changes only after a
                              // successful write, so a failed one is tried again with the next
                              // answer.
                              const std::string session = cookies.dump();
                              if (!error.empty() || session == m_kept || (m_pages == 0 && cookies.empty()))
                                  return;
                              if (KeepSessionCookies(m_profileFolder, cookies))
                                  m_kept = session;
                          });
    }

    BrowserPipe m_pipe;
    std::string m_profileFolder;
    DevToolsConnection m_connection;
    int m_pages { 0 };
    bool m_gone { false };
    std::string m_kept;
};

} // namespace

int RunChromiumLogin(const std::string& program, const std::string& profileFolder, const std::string& address) {
    InstanceLock lock(SaverInstanceLockName);
    if (lock.Result() == InstanceLock::Outcome::HeldByAnother)
        throw MakeError("a saver's show runs now, which would share the profile: end it, then sign in");
    if (!MakePrivateFolder(profileFolder))
        throw MakeError("cannot make the profile folder " + profileFolder);
    auto pipe = BrowserPipe::Make();
    if (!pipe)
        throw MakeError("cannot make a pipe to Chromium");
    // With the pipe switch Chromium speaks DevTools over inherited descriptors and opens no port.
    // The basic password store keeps the profile independent of the desktop's keyring.
    std::vector<std::string> arguments { "--remote-debugging-pipe", "--user-data-dir=" + profileFolder,
                                         "--no-first-run",          "--no-default-browser-check",
                                         "--password-store=basic",  "--window-size=1100,800",
                                         "--app=" + address };
    if (RunsAsSuperuser())
        arguments.insert(arguments.begin(), "--no-sandbox");
    const auto processId = pipe->StartBrowser(program, arguments, true);
    if (!processId)
        throw MakeError("cannot start " + program);
    std::puts("Sign in in the browser window, then close it: the saver's shows keep the sign-in.");
    // Run blocks for as long as the window is open, so a buffered hint would appear too late.
    std::fflush(stdout);
    LoginWindow(std::move(*pipe), profileFolder).Run();
    // A refused message also ends the loop, so the browser may still be running here.
    EndChildProcess(*processId);
    return 0;
}

} // namespace websaver
