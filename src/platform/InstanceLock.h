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
    // Whether the lock's file stays for the next holder (the savers' own lock), or goes with the lock (an
    // editor's short locks, which would otherwise pile up in a shared temporary folder).
    enum class LockFile { Kept, Removed };

    explicit InstanceLock(const std::string& name, Waiting waiting = Waiting::No, LockFile file = LockFile::Kept);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome Result() const { return m_outcome; }

private:
    Outcome m_outcome { Outcome::Unavailable };
    intptr_t m_handle { -1 };
    // Where the system's lock has an owner that must give it back (a mutex waited for).
    bool m_owned { false };
    // The lock's file, for a lock that removes it as it ends.
    std::string m_removedFile;
};

} // namespace websaver
