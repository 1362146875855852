/*
 * Forks a child that constructs the lock and then writes one byte to a pipe; the parent blocks on
 * that byte, so the constructor returns after the child's attempt.
 */
#include "support/LockHolder.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/InstanceLock.h"

namespace websaver::support {

LockHolder::LockHolder(const std::string& name) {
    int held[2];
    if (::pipe(held) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        InstanceLock lock(name);
        char byte = 1;
        (void)::write(held[1], &byte, 1);
        ::sleep(30);
        ::_exit(0);
    }
    char byte = 0;
    if (m_pid > 0)
        (void)::read(held[0], &byte, 1);
    ::close(held[0]);
    ::close(held[1]);
}

void LockHolder::Kill() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // Makes a second Kill, such as the destructor's, do nothing.
    m_pid = -1;
}

} // namespace websaver::support
