#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace websaver {

namespace {

int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::optional<FileStamp> StampFromStatus(const struct stat& status) {
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp { static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                       static_cast<uint64_t>(status.st_size), Nanoseconds(status.st_mtim),
                       Nanoseconds(status.st_ctim) };
}

// Reads the open file, which it closes.
RegularFileContents ReadOpenFile(int fd, size_t largest) {
    RegularFileContents contents;
    struct stat status {};
    if (::fstat(fd, &status) == 0)
        contents.stamp = StampFromStatus(status);
    if (!contents.stamp) {
        ::close(fd);
        contents.state = FileRead::Refused;
        return contents;
    }
    contents.state = FileRead::Whole;
    // The read asks for one byte more than the file holds, so that a file that has not grown meanwhile is
    // read whole with one call: a regular file gives fewer bytes than asked only at its end. Asking for one
    // byte past the largest size tells a file that is larger from one that is not.
    size_t asked = std::min(static_cast<size_t>(status.st_size), largest) + 1;
    for (;;) {
        const size_t held = contents.bytes.size();
        contents.bytes.resize(held + asked);
        const ssize_t count = ::read(fd, contents.bytes.data() + held, asked);
        contents.bytes.resize(held + static_cast<size_t>(std::max<ssize_t>(count, 0)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            contents.state = FileRead::Partial;
        if (contents.bytes.size() > largest) {
            contents.bytes.resize(largest);
            contents.state = FileRead::Partial;
            break;
        }
        if (count <= 0 || static_cast<size_t>(count) < asked)
            break;
        asked = std::min<size_t>(65536, largest - contents.bytes.size()) + 1;
    }
    ::close(fd);
    return contents;
}

// Files are opened without waiting, so that a pipe or a device is recognised instead of blocking the
// open; for a regular file the flag changes nothing.
constexpr int ReadingFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

RegularFileContents OpenFailure() {
    RegularFileContents contents;
    contents.state = errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Refused;
    return contents;
}

} // namespace

RegularFileContents ReadRegularFile(const std::string& path, size_t largest) {
    const int fd = ::open(path.c_str(), ReadingFlags);
    return fd < 0 ? OpenFailure() : ReadOpenFile(fd, largest);
}

// Each file is opened by its name within the open folder, which spares the system finding the folder
// again for every file.
std::vector<FileInFolder> ReadRegularFilesInFolder(const std::string& folder,
                                                   const std::function<bool(std::string_view)>& wanted,
                                                   size_t largest) {
    std::vector<FileInFolder> files;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return files;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (entry->d_type == DT_DIR || name == "." || name == ".." || !wanted(name))
            continue;
        const int fd = ::openat(folderFd, entry->d_name, ReadingFlags);
        files.push_back({ std::string(name), fd < 0 ? OpenFailure() : ReadOpenFile(fd, largest) });
    }
    ::closedir(listing);
    return files;
}

std::optional<FileStamp> StampOfRegularFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return StampFromStatus(status);
}

} // namespace websaver
