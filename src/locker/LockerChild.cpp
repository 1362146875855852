/*
 * Runs one child process at a time and exchanges lock messages with it over a socket pair. Start
 * forks the child and makes the parent's end non-blocking; Receive drains that end through the
 * line reader, whose callback gathers messages in m_received. Ended and Kill both reap the process
 * and then drop the channel, reader and pending messages, which leaves the object ready for
 * another Start.
 */
#include "locker/LockerChild.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace websaver {

bool LockerChild::Start(const std::vector<std::string>& command) {
    Kill();
    int ends[2] = { -1, -1 };
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const pid_t process = fork();
    if (process == 0) {
        // The child gets back the signals that the locker ignores, so that it can be asked to end.
        for (const int signal : { SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE })
            std::signal(signal, SIG_DFL);
        // A blocked-signal mask survives execv, so it is emptied here or the new program would
        // inherit it.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // dup2 clears close-on-exec on the copies, so the channel outlives execv only as standard
        // input and output.
        dup2(ends[1], STDIN_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        execv(arguments[0], arguments.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    // While the parent held this end too, its read would never see end of file when the child
    // goes.
    close(ends[1]);
    if (process < 0) {
        close(ends[0]);
        return false;
    }
    m_process = process;
    m_startedAt = Clock::now();
    m_channel = ends[0];
    fcntl(m_channel, F_SETFL, fcntl(m_channel, F_GETFL) | O_NONBLOCK);
    m_reader.emplace([this](const LockMessage& message) { m_received.push_back(message); });
    return true;
}

void LockerChild::Send(const LockMessage& message) {
    if (m_channel < 0)
        return;
    const std::string line = EncodeLockMessage(message);
    // A line is far below the socket's buffer; a child that lets its buffer fill is silent, and is found so.
    (void)send(m_channel, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::optional<std::vector<LockMessage>> LockerChild::Receive() {
    if (m_channel < 0 || !m_reader)
        return std::nullopt;
    char buffer[256];
    for (;;) {
        const ssize_t got = read(m_channel, buffer, sizeof buffer);
        if (got > 0) {
            if (!m_reader->Take({ buffer, static_cast<size_t>(got) }))
                return std::nullopt;
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got < 0 && errno == EINTR)
            continue;
        return std::nullopt;
    }
    // An empty vector means nothing has come yet, unlike nullopt.
    return std::exchange(m_received, {});
}

bool LockerChild::Ended() {
    if (m_process <= 0)
        return true;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs.
    if (waitpid(m_process, &status, WNOHANG) != m_process)
        return false;
    m_process = -1;
    Forget();
    return true;
}

void LockerChild::Kill() {
    if (m_process > 0) {
        kill(m_process, SIGKILL);
        waitpid(m_process, nullptr, 0);
        m_process = -1;
    }
    Forget();
}

void LockerChild::AskToEnd() {
    if (m_process > 0) {
        kill(m_process, SIGTERM);
        // A stopped child cannot take its SIGTERM.
        kill(m_process, SIGCONT);
    }
}

void LockerChild::End(std::chrono::milliseconds grace) {
    if (m_process > 0) {
        AskToEnd();
        const auto until = Clock::now() + grace;
        // Ended reaps a child that exits in time and resets m_process, so the Kill below then
        // signals nothing.
        while (!Ended() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
}

void LockerChild::Forget() {
    if (m_channel >= 0)
        close(m_channel);
    m_channel = -1;
    m_reader.reset();
    m_received.clear();
}

} // namespace websaver
