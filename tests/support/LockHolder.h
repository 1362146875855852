#pragma once

#include <string>
#include <sys/types.h>

namespace websaver::support {

// Another process that takes the named lock and holds it, as a running saver would, until it is killed.
class LockHolder {
public:
    // Returns once the other process holds the lock.
    explicit LockHolder(const std::string& name);
    ~LockHolder() { Kill(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Ends the process without giving the lock back.
    void Kill();

private:
    pid_t m_pid { -1 };
};

} // namespace websaver::support
