/*
 * Names the modules to try, and points the whole process's descriptor 2 at /dev/null from a
 * QuietOutputModules object's construction to its destruction.
 */
#include "OutputModules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mpegdll {

const char* DefaultOutputModules() {
    return "pulse,alsa,oss";
}

QuietOutputModules::QuietOutputModules() {
    const char* debug = std::getenv("WEBSAVER_DEBUG");
    if (debug && *debug && std::strcmp(debug, "0") != 0)
        return;
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing < 0)
        return;
    // Text buffered before the switch must still reach the real standard error.
    std::fflush(stderr);
    // If this copy fails, m_savedError stays negative and nothing is redirected or restored.
    m_savedError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_savedError >= 0)
        ::dup2(nothing, STDERR_FILENO);
    ::close(nothing);
}

QuietOutputModules::~QuietOutputModules() {
    if (m_savedError < 0)
        return;
    std::fflush(stderr);
    ::dup2(m_savedError, STDERR_FILENO);
    ::close(m_savedError);
}

} // namespace mpegdll
