#include "platform/ProcessControl.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

extern char** environ;

namespace websaver {

void KillProcess(int64_t processId) {
    if (processId > 0)
        ::kill(static_cast<pid_t>(processId), SIGKILL);
}

void EndChildProcess(int64_t processId) {
    if (processId <= 0)
        return;
    ::kill(static_cast<pid_t>(processId), SIGKILL);
    // A signal can interrupt the wait, which is then begun again; otherwise the child would stay
    // uncollected.
    while (::waitpid(static_cast<pid_t>(processId), nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool AwaitChildProcessEnd(int64_t processId, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (processId > 0) {
        // waitpid gives 0 while the child runs. Its id, or -1 as for a child collected earlier,
        // counts as ended.
        if (::waitpid(static_cast<pid_t>(processId), nullptr, WNOHANG) != 0)
            return true;
        // The clock is looked at after the child, so even a limit of zero checks once. A child
        // that outlives the limit is left running.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        ::usleep(20000);
    }
    return false;
}

std::optional<int> RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawn finds the end of the arguments by this null. The pointers before it lead into
    // the caller's strings, which outlive the call.
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    // A program ended by a signal has no exit code, so it gives nothing.
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

std::optional<std::string> FirstLineOfProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string text;
    char buffer[4096];
    // A program that says nothing for a while is not waited for any longer.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (ssize_t got = 0; spawned == 0;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd readable { output[0], POLLIN, 0 };
        if (left.count() <= 0 || (::poll(&readable, 1, static_cast<int>(left.count())) == 0))
            break;
        if ((got = ::read(output[0], buffer, sizeof buffer)) == 0)
            break;
        if (got > 0)
            text.append(buffer, static_cast<size_t>(got));
        else if (errno != EINTR)
            break;
        if (text.find('\n') != std::string::npos || text.size() > 65536)
            break;
    }
    ::close(output[0]);
    if (spawned != 0)
        return std::nullopt;
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    text = text.substr(0, text.find('\n'));
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

} // namespace websaver
