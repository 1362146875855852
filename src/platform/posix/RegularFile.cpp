#include "platform/RegularFile.h"

#include <cerrno>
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

} // namespace

// The file is opened without waiting, so that a pipe or a device is recognised instead of blocking the
// open; for a regular file the flag changes nothing.
RegularFileContents ReadRegularFile(const std::string& path, size_t largest) {
    RegularFileContents contents;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        contents.state = errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Refused;
        return contents;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0)
        contents.stamp = StampFromStatus(status);
    if (!contents.stamp) {
        ::close(fd);
        contents.state = FileRead::Refused;
        return contents;
    }
    contents.state = FileRead::Whole;
    contents.bytes.reserve(std::min(static_cast<size_t>(status.st_size), largest));
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            contents.state = FileRead::Partial;
        if (count <= 0)
            break;
        const size_t room = largest - contents.bytes.size();
        if (static_cast<size_t>(count) > room) {
            contents.bytes.append(chunk, room);
            contents.state = FileRead::Partial;
            break;
        }
        contents.bytes.append(chunk, static_cast<size_t>(count));
    }
    ::close(fd);
    return contents;
}

std::optional<FileStamp> StampOfRegularFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return StampFromStatus(status);
}

} // namespace websaver
