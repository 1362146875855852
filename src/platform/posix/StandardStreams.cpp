/*
 * Keeps the program's channel on standard input and output apart from whatever else uses those
 * descriptors. Reading and writing go through channelIn and channelOut, which
 * SetStandardStreamsAside moves to private copies. The two are changed without a lock, so the move
 * belongs before other threads use the channel.
 */
#include "platform/StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace websaver {

namespace {

// Where the channel on standard input and output lies now.
int channelIn = STDIN_FILENO;
int channelOut = STDOUT_FILENO;

} // namespace

void EnsureStandardStreamsOpen() {
    for (int stream : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO }) {
        if (::fcntl(stream, F_GETFD) != -1)
            continue;
        // open takes the lowest free number, usually the closed stream itself. Left closed, the
        // number would go to the next file opened, and output meant for the stream would land
        // there.
        const int null = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != stream) {
            ::dup2(null, stream);
            ::close(null);
        }
    }
}

bool WriteToStandardOutput(std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered, so the rest is offered again.
        const ssize_t count = ::write(channelOut, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

std::optional<std::string> ReadStandardInput() {
    char buffer[4096];
    const ssize_t count = ::read(channelIn, buffer, sizeof buffer);
    // Nothing means an interrupted read, to be tried again; an empty string means the end of the
    // input or an error.
    if (count < 0 && errno == EINTR)
        return std::nullopt;
    return std::string(buffer, count > 0 ? static_cast<size_t>(count) : 0);
}

intptr_t StandardInputHandle() {
    return channelIn;
}

void SetStandardStreamsAside() {
    // Copies get numbers from 3 up, clear of the standard streams, and are closed in programs
    // started later.
    const int in = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (in < 0 || out < 0)
        return;
    channelIn = in;
    channelOut = out;
    if (const int null = ::open("/dev/null", O_RDONLY); null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::close(null);
    }
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

} // namespace websaver
