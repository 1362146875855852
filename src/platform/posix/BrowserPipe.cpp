#include "platform/BrowserPipe.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace websaver {

namespace {

void CloseIfOpen(int& descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// A write to a browser that has ended must fail, not end the program by SIGPIPE: the signal is held back for
// the thread while it writes, and one that the write raised is taken before it is let through again.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigpending(&m_pendingBefore);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~PipeSignalHeld() {
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) && !sigismember(&m_pendingBefore, SIGPIPE)) {
            const timespec now {};
            sigtimedwait(&m_pipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t m_pipe {};
    sigset_t m_old {};
    sigset_t m_pendingBefore {};
};

} // namespace

std::optional<BrowserPipe> BrowserPipe::Make() {
    int commands[2];
    int answers[2];
    if (::pipe2(commands, O_CLOEXEC) != 0)
        return std::nullopt;
    if (::pipe2(answers, O_CLOEXEC) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return std::nullopt;
    }
    ::fcntl(answers[0], F_SETFL, ::fcntl(answers[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(commands[1], F_SETFL, ::fcntl(commands[1], F_GETFL) | O_NONBLOCK);
    return BrowserPipe(commands[1], commands[0], answers[0], answers[1]);
}

BrowserPipe::BrowserPipe(int toBrowser, int browserReads, int fromBrowser, int browserWrites)
    : m_toBrowser(toBrowser), m_browserReads(browserReads), m_fromBrowser(fromBrowser), m_browserWrites(browserWrites) {
}

BrowserPipe::BrowserPipe(BrowserPipe&& other) noexcept
    : m_toBrowser(other.m_toBrowser), m_browserReads(other.m_browserReads), m_fromBrowser(other.m_fromBrowser),
      m_browserWrites(other.m_browserWrites) {
    other.m_toBrowser = other.m_browserReads = other.m_fromBrowser = other.m_browserWrites = -1;
}

BrowserPipe::~BrowserPipe() {
    CloseIfOpen(m_toBrowser);
    CloseIfOpen(m_browserReads);
    CloseIfOpen(m_fromBrowser);
    CloseIfOpen(m_browserWrites);
}

// dup2 leaves the new descriptors open across exec, as the browser needs them; every other descriptor of the
// program was opened to close on exec. Only async-signal-safe calls run between fork and exec.
std::optional<int64_t> BrowserPipe::StartBrowser(const std::string& program, const std::vector<std::string>& arguments,
                                                 bool quiet) {
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const int reads = m_browserReads == 4 ? ::dup(m_browserReads) : m_browserReads;
        ::dup2(m_browserWrites, 4);
        ::dup2(reads, 3);
        if (quiet) {
            const int nothing = ::open("/dev/null", O_WRONLY);
            ::dup2(nothing, 2);
        }
        // Nothing else of the program's reaches the browser: a pipe that the browser held open would never
        // end for the program.
        ::close_range(5, ~0U, 0);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    CloseBrowserEnds();
    return child;
}

void BrowserPipe::CloseBrowserEnds() {
    CloseIfOpen(m_browserReads);
    CloseIfOpen(m_browserWrites);
}

bool BrowserPipe::WaitUntilReadable(int milliseconds) const {
    pollfd readable { m_fromBrowser, POLLIN, 0 };
    return ::poll(&readable, 1, milliseconds) > 0;
}

std::optional<size_t> BrowserPipe::Read(char* buffer, size_t size) {
    for (;;) {
        const ssize_t got = ::read(m_fromBrowser, buffer, size);
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return std::nullopt;
        return 0;
    }
}

// A browser that stops reading (stopped, or hung) must not hold the show, whose input and timers run on the
// same thread: after a few seconds without room in the pipe, the write fails and the browser counts as gone.
bool BrowserPipe::Write(std::string_view bytes) {
    constexpr int WaitMilliseconds = 3000;
    const PipeSignalHeld held;
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_toBrowser, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room { m_toBrowser, POLLOUT, 0 };
            if (::poll(&room, 1, WaitMilliseconds) > 0 && (room.revents & POLLOUT))
                continue;
        }
        return false;
    }
    return true;
}

} // namespace websaver
