/*
 * Spawns a program, optionally with its standard output on a pipe, then polls, awaits or kills it.
 * Running is the one place that reaps the child: it records the exit code and sets m_ended, and
 * both Wait and Kill go through it. The destructor kills first, then closes the read end of the
 * pipe.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace websaver::support {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, bool captureOutput) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        size_t equals = text.find('=');
        if (equals != std::string::npos)
            merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // Given values go in last, so they replace inherited ones of the same name.
    for (const auto& [name, value] : environment)
        merged[name] = value;
    std::vector<std::string> environmentTexts;
    for (const auto& [name, value] : merged)
        environmentTexts.push_back(name + "=" + value);
    std::vector<char*> environmentPointers;
    // Pointers are taken only once environmentTexts is full, because a growing vector moves its
    // strings and would leave them dangling.
    for (std::string& text : environmentTexts)
        environmentPointers.push_back(text.data());
    environmentPointers.push_back(nullptr);
    std::vector<std::string> argumentCopies = arguments;
    std::vector<char*> argumentPointers;
    for (std::string& argument : argumentCopies)
        argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = { -1, -1 };
    if (captureOutput && ::pipe(pipeEnds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that Kill ends the helpers it starts too.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own pid its group id, which is why Kill can signal -m_pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    if (::posix_spawnp(&m_pid, argumentPointers[0], &actions, &attributes, argumentPointers.data(),
                       environmentPointers.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While the parent held this write end, ReadLine would never see the end of the output.
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    m_output = pipeEnds[0];
}

ChildProcess::~ChildProcess() {
    Kill();
    if (m_output >= 0)
        ::close(m_output);
}

// Blocks until a newline or the end of output; an empty result can mean a blank line, the end, or
// no capture.
std::string ChildProcess::ReadLine() {
    std::string line;
    char c = 0;
    while (m_output >= 0 && ::read(m_output, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

bool ChildProcess::Running() {
    if (m_ended || m_pid <= 0)
        return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_ended = true;
        // A normal exit gives its own code; death by signal gives 128 plus the signal, so SIGKILL
        // (9) gives 137.
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Running()) {
        if (std::chrono::steady_clock::now() > end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_exitCode;
}

void ChildProcess::Kill() {
    // Running comes first so that an already reaped pid, which the system may have reused, is not
    // signalled.
    if (m_pid > 0 && Running()) {
        ::kill(-m_pid, SIGKILL);
        Wait(std::chrono::seconds(5));
    }
}

} // namespace websaver::support
