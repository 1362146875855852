#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace websaver {

// What the show's tests share, whatever X server they run on: a saver named Show.scr in a folder of its
// own, a web server on 127.0.0.1 whose request log is the evidence of what the show displayed, and the
// environment that keeps the show's lock, settings and sound to the test.
class ShowHarness {
public:
    struct Request {
        double time;
        std::string path;
    };

    ShowHarness();
    bool ServerStarted() const { return !m_port.empty(); }
    // The web server gone, as a network that goes down; and back on its port.
    void StopServer() { m_server.reset(); }
    void StartServer();
    std::string Page(const std::string& path) const { return "http://127.0.0.1:" + m_port + path; }

    // Writes the saver's settings: the [Set] lines given, the pages, and the lines of the saver's own section.
    void Settings(const std::string& setLines, const std::vector<std::string>& pages, const std::string& ownLines = "");

    // Turns on the user's "ScreenSaveUsePassword": the show is then a screen lock.
    void RequirePassword();

    std::map<std::string, std::string> EnvironmentOn(const std::string& display) const;
    void StartShowOn(const std::string& display, const std::map<std::string, std::string>& moreEnvironment = {});
    // The show as another user of the machine (root only), whose password the lock then asks for; the
    // saver's folder becomes that user's.
    void StartShowAs(const std::string& user, const std::string& display,
                     const std::map<std::string, std::string>& moreEnvironment = {});
    int XDoToolOn(const std::string& display, const std::string& arguments) const;
    // The id of a window on screen whose title is exactly name, waited for up to limit; "" when none came.
    static std::string WaitForWindowOn(const std::string& display, const std::string& name,
                                       std::chrono::milliseconds limit);

    // The requests since the last ForgetRequests.
    std::vector<Request> Requests() const;
    void ForgetRequests();
    std::vector<std::string> RequestedPaths() const;
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;
    // Waits until the server has been asked for the path, its query included.
    bool WaitForPath(const std::string& path, std::chrono::milliseconds limit) const;
    bool ShowEndsWithin(std::chrono::milliseconds limit) { return m_show->Wait(limit) == 0; }
    bool ShowRunning() { return m_show && m_show->Running(); }
    // Ends the show and everything it started.
    void StopShow() { m_show.reset(); }

protected:
    support::TempFolder m_root;
    std::unique_ptr<support::ChildProcess> m_server;
    std::unique_ptr<support::ChildProcess> m_show;
    std::string m_port;
    size_t m_forgotten { 0 };
};

} // namespace websaver
