#include "platform/AtomicFileWrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/PathText.h"

namespace websaver {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A settings file reached through a symbolic link is replaced where it really lies, so the link stays.
std::string ResolvedTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = ResolvedTarget(path);
    std::string folder(FolderPart(target));
    if (folder.empty())
        folder = "./";

    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0)
        return AtomicWriteResult::Failed;
    if ((folderStatus.st_mode & 0222) == 0 || ::access(folder.c_str(), W_OK) != 0)
        return AtomicWriteResult::ReadOnly;

    struct stat targetStatus {};
    bool targetExists = ::stat(target.c_str(), &targetStatus) == 0;
    if (targetExists && ((targetStatus.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return AtomicWriteResult::ReadOnly;

    std::string temporary = folder + "." + std::string(FileNamePart(target)) + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return AtomicWriteResult::Failed;

    bool ok = WriteAll(fd, bytes);
    if (ok) {
        if (targetExists) {
            ok = ::fchmod(fd, targetStatus.st_mode & 07777) == 0;
            // Only root can give the file back to its owner; for anyone else the owner is already right.
            if (ok && ::geteuid() == 0)
                (void)::fchown(fd, targetStatus.st_uid, targetStatus.st_gid);
        } else {
            ok = ::fchmod(fd, NewFileMode()) == 0;
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return AtomicWriteResult::Failed;
    }
    return AtomicWriteResult::Written;
}

} // namespace websaver
