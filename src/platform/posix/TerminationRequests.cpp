#include "platform/TerminationRequests.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <thread>
#include <unistd.h>

namespace websaver {

namespace {

int g_signalPipe[2] = { -1, -1 };

// A signal handler may only do what is safe there: write one byte.
void WriteSignalByte(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

bool WatchTerminationRequests(std::function<void()> onRequest) {
    if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
        return false;
    // The watcher blocks on the pipe for the rest of the process; it holds nothing that needs cleaning up.
    std::thread([onRequest = std::move(onRequest)] {
        char byte = 0;
        for (;;) {
            const ssize_t count = ::read(g_signalPipe[0], &byte, 1);
            if (count == 1)
                onRequest();
            else if (count < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    }).detach();
    struct sigaction action {};
    action.sa_handler = WriteSignalByte;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(signal, &action, nullptr);
    return true;
}

} // namespace websaver
