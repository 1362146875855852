#include "platform/AtomicFileWrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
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

// A settings file reached through a symbolic link is replaced where it really lies, so the link stays. A
// link that leads nowhere, or to something other than a regular file, is not written through: replacing
// what it leads to would turn a device or a pipe into a plain file.
std::optional<std::string> ResolvedTarget(const std::string& path) {
    struct stat linkStatus {};
    if (::lstat(path.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::nullopt;
    struct stat targetStatus {};
    if (::stat(resolved, &targetStatus) != 0 || !S_ISREG(targetStatus.st_mode))
        return std::nullopt;
    return std::string(resolved);
}

constexpr std::string_view TemporaryMarker = ".websaver-";
// A replacement takes milliseconds; one left this long ago belongs to a save that was killed.
constexpr time_t StaleTemporarySeconds = 60;

std::string TemporaryPrefix(std::string_view target) {
    return "." + std::string(FileNamePart(target)) + std::string(TemporaryMarker);
}

// Removes what killed saves of this file left behind: only files of our own naming, and only old ones, so
// that a save under way in another process keeps its file.
void RemoveStaleTemporaries(const std::string& folder, std::string_view target) {
    const std::string prefix = TemporaryPrefix(target);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || name.size() != prefix.size() + 6)
            continue;
        const std::string path = folder + std::string(name);
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            now - status.st_mtime > StaleTemporarySeconds)
            ::unlink(path.c_str());
    }
    ::closedir(listing);
}

// The rename is on disk only once the folder's entry is.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::optional<std::string> resolved = ResolvedTarget(path);
    if (!resolved)
        return AtomicWriteResult::Failed;
    const std::string& target = *resolved;
    std::string folder(FolderPart(target));
    if (folder.empty())
        folder = "./";

    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0)
        return AtomicWriteResult::Failed;
    if ((folderStatus.st_mode & 0222) == 0 || ::access(folder.c_str(), W_OK) != 0)
        return AtomicWriteResult::ReadOnly;

    struct stat targetStatus {};
    bool targetExists = ::lstat(target.c_str(), &targetStatus) == 0;
    if (targetExists && !S_ISREG(targetStatus.st_mode))
        return AtomicWriteResult::Failed;
    if (targetExists && ((targetStatus.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return AtomicWriteResult::ReadOnly;

    RemoveStaleTemporaries(folder, target);
    std::string temporary = folder + TemporaryPrefix(target) + "XXXXXX";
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
    SyncFolder(folder);
    return AtomicWriteResult::Written;
}

} // namespace websaver
