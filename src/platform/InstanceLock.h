#pragma once

#include <cstdint>
#include <string>

namespace websaver {

// The one-instance guard shared by every saver of the user. The lock lasts while the object lives and
// in any case ends with the process.
class InstanceLock {
public:
    enum class Outcome { Acquired, HeldByAnother, Unavailable };
    // Whether a lock that another process holds is waited for, or reported at once.
    enum class Waiting { No, UntilFree };

    explicit InstanceLock(const std::string& name, Waiting waiting = Waiting::No);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome Result() const { return m_outcome; }

private:
    Outcome m_outcome { Outcome::Unavailable };
    intptr_t m_handle { -1 };
    // Where the system's lock has an owner that must give it back (a mutex waited for).
    bool m_owned { false };
};

} // namespace websaver
