#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace websaver {

namespace {

std::string LockFilePath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
        return std::string(runtime) + "/" + name + ".lock";
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = (temporary && *temporary == '/') ? temporary : "/tmp";
    return folder + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

} // namespace

InstanceLock::InstanceLock(const std::string& name, Waiting waiting, LockFile file) {
    // The lock file may lie in a shared temporary folder: never follow a link there, and never use a
    // file that another user owns. The descriptor is not inherited, so helper processes such as the
    // browser's do not keep the lock after the saver ends.
    const std::string path = LockFilePath(name);
    // A holder that removes the file as it ends may leave another process locking a file that is no longer
    // at the path: a lock counts only on the file that the path names now. A process that waits tries again
    // each time a holder ends, for as long as it takes.
    constexpr int Attempts = 8;
    for (int attempt = 0; waiting == Waiting::UntilFree || attempt < Attempts; ++attempt) {
        m_handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_handle < 0)
            return;
        struct stat status {};
        if (::fstat(m_handle, &status) != 0 || status.st_uid != ::geteuid() || !S_ISREG(status.st_mode)) {
            ::close(m_handle);
            m_handle = -1;
            return;
        }
        int result = 0;
        do
            result = ::flock(m_handle, waiting == Waiting::UntilFree ? LOCK_EX : LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
        if (result != 0) {
            m_outcome = errno == EWOULDBLOCK ? Outcome::HeldByAnother : Outcome::Unavailable;
            ::close(m_handle);
            m_handle = -1;
            return;
        }
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && named.st_ino == status.st_ino && named.st_dev == status.st_dev) {
            m_outcome = Outcome::Acquired;
            if (file == LockFile::Removed)
                m_removedFile = path;
            return;
        }
        ::close(m_handle);
        m_handle = -1;
    }
}

// The file goes before the lock does, so that nobody takes a lock on it in between.
InstanceLock::~InstanceLock() {
    if (!m_removedFile.empty())
        ::unlink(m_removedFile.c_str());
    if (m_handle >= 0)
        ::close(m_handle);
}

} // namespace websaver
