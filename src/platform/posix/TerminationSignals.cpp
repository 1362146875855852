#include "platform/TerminationSignals.h"

#include <csignal>
#include <fcntl.h>
#include <initializer_list>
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

int WatchTerminationSignals() {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    struct sigaction action {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(signal, &action, nullptr);
    return g_signalPipe[0];
}

void DrainTerminationSignals(int descriptor) {
    char byte = 0;
    while (::read(descriptor, &byte, 1) == 1) {
    }
}

} // namespace websaver
