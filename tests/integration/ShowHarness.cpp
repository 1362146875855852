/*
 * Runs the saver against a local web server and reads back what it asked for. The constructor
 * starts the Python log server and links the program into a temporary folder. A test then writes
 * settings with addresses built from m_port, and starts the show as a child process on a given
 * display. The server appends to requests.log, and the waiting methods poll that log until the
 * expected requests appear. m_root ties the parts together, and m_forgotten marks how many log
 * lines belong to the past.
 */
#include "integration/ShowHarness.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/Polling.h"
#include "support/RunCommand.h"
#include "support/XDoTool.h"

namespace websaver {

ShowHarness::ShowHarness() {
    StartServer();
    std::filesystem::create_directories(m_root / "home");
    std::filesystem::create_symlink(WEBSAVER_PROGRAM, m_root / "Show.scr");
}

// Rewrites the whole file on each call. The given lines are inserted as they stand, so each must
// bring its own line ending, and setLines may even open another section before [Web].
void ShowHarness::Settings(const std::string& setLines, const std::vector<std::string>& pages,
                           const std::string& ownLines) {
    std::string file = "[Set]\r\nWebShowStatus=0\r\nPlayMusic=0\r\n" + setLines + "[Web]\r\n";
    for (const std::string& page : pages)
        file += page + "=1\r\n";
    if (!ownLines.empty())
        file += "[websaver]\r\n" + ownLines;
    support::WriteBytes(m_root / "Show.002", file);
}

void ShowHarness::StartServer() {
    std::vector<std::string> command { "python3", WEBSAVER_SOURCE_DIR "/tests/integration/log_server.py",
                                       m_root / "requests.log" };
    // Empty only until a first start has succeeded. A later start passes the old port again, so
    // that addresses already written into the settings stay valid.
    if (!m_port.empty())
        command.push_back(m_port);
    m_server = std::make_unique<support::ChildProcess>(command, std::map<std::string, std::string> {}, true);
    // The server's first line of output is its port; an empty one makes ServerStarted false.
    m_port = m_server->ReadLine();
}

void ShowHarness::RequirePassword() {
    std::filesystem::create_directories(m_root / "home/.config/orvindale");
    support::WriteBytes(m_root / "home/.config/orvindale/registry.ini",
                        "[Control Panel\\desktop]\nScreenSaveUsePassword=dword:00000001\n");
}

std::map<std::string, std::string> ShowHarness::EnvironmentOn(const std::string& display) const {
    return { { "DISPLAY", display },
             { "HOME", m_root / "home" },
             { "XDG_RUNTIME_DIR", m_root.Path() },
             { "XDG_CONFIG_HOME", m_root / "home/.config" },
             { "XDG_CONFIG_DIRS", m_root / "system" },
             { "WEBSAVER_AUDIO_OUTPUT", "dummy" } };
}

void ShowHarness::StartShowOn(const std::string& display, const std::map<std::string, std::string>& moreEnvironment) {
    auto environment = EnvironmentOn(display);
    // Applied last, so a caller's value replaces the harness's own of the same name.
    for (const auto& [name, value] : moreEnvironment)
        environment[name] = value;
    // The new child is constructed before the assignment destroys the previous one, so end an
    // earlier show first if the two must not overlap.
    m_show =
        std::make_unique<support::ChildProcess>(std::vector<std::string> { m_root / "Show.scr", "/s" }, environment);
}

void ShowHarness::StartShowAs(const std::string& user, const std::string& display,
                              const std::map<std::string, std::string>& moreEnvironment) {
    // The build's folder may be closed to other users: the saver gets a copy of the program, its libraries
    // and its show module.
    const std::string bin = std::filesystem::path(WEBSAVER_PROGRAM).parent_path().string();
    std::filesystem::create_directories(m_root / "bin");
    // The quote closes before /lib*.so so that the shell expands the pattern. The target relies on
    // Path() ending in a slash.
    support::RunCommand("cp '" + bin + "/websaver' '" + bin + "'/lib*.so '" + m_root.Path() + "bin/'");
    // The constructor's link has to go first: create_symlink throws when the name exists.
    std::filesystem::remove(m_root / "Show.scr");
    std::filesystem::create_symlink(m_root / "bin/websaver", m_root / "Show.scr");
    // Comes after the copying, so that the copies change owner too. The colon after the user also
    // sets that user's login group.
    support::RunCommand("chown -R '" + user + ":' '" + m_root.Path() + "' && chmod 0700 '" + m_root.Path() + "'");
    auto environment = EnvironmentOn(display);
    for (const auto& [name, value] : moreEnvironment)
        environment[name] = value;
    // setpriv replaces itself with the show, so m_show's process id is the show's own.
    m_show = std::make_unique<support::ChildProcess>(std::vector<std::string> { "setpriv", "--reuid=" + user,
                                                                                "--regid=" + user, "--init-groups",
                                                                                m_root / "Show.scr", "/s" },
                                                     environment);
}

int ShowHarness::XDoToolOn(const std::string& display, const std::string& arguments) const {
    return support::RunCommand("DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1").exitCode;
}

std::string ShowHarness::WaitForWindowOn(const std::string& display, const std::string& name,
                                         std::chrono::milliseconds limit) {
    std::string id;
    support::WaitUntil(
        [&] {
            // The name lands inside a regular expression and shell quotes, so special characters
            // in it would not be matched literally.
            id = support::XDoTool(display, "search --onlyvisible --name '^" + name + "$'");
            return !id.empty();
        },
        limit);
    return id;
}

std::vector<ShowHarness::Request> ShowHarness::Requests() const {
    std::vector<Request> requests;
    std::istringstream lines(support::ReadBytes(m_root / "requests.log"));
    Request request;
    size_t line = 0;
    while (lines >> request.time >> request.path) {
        if (line++ >= m_forgotten && request.path != "/favicon.ico")
            requests.push_back(request);
    }
    return requests;
}

void ShowHarness::ForgetRequests() {
    std::istringstream lines(support::ReadBytes(m_root / "requests.log"));
    // Recounted from zero, since the log itself is never cut here.
    m_forgotten = 0;
    for (std::string text; std::getline(lines, text);)
        ++m_forgotten;
}

std::vector<std::string> ShowHarness::RequestedPaths() const {
    std::vector<std::string> paths;
    for (const Request& request : Requests())
        paths.push_back(request.path);
    return paths;
}

bool ShowHarness::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
    return support::WaitUntil([&] { return Requests().size() >= count; }, limit, std::chrono::milliseconds(50));
}

bool ShowHarness::WaitForPath(const std::string& path, std::chrono::milliseconds limit) const {
    return support::WaitUntil([&] { return std::ranges::count(RequestedPaths(), path) > 0; }, limit,
                              std::chrono::milliseconds(50));
}

} // namespace websaver
