#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace websaver {

// What tells one state of a file on disk from another without reading it.
struct FileStamp {
    uint64_t device { 0 };
    uint64_t file { 0 };
    uint64_t size { 0 };
    int64_t modifiedNanoseconds { 0 };
    int64_t changedNanoseconds { 0 };
    bool operator==(const FileStamp&) const = default;
};

struct RegularFileContents {
    // Nothing when the path names no regular file that could be opened; then there are no bytes either.
    std::optional<FileStamp> stamp;
    std::string bytes;
    // False when the file holds more than the bytes read.
    bool whole { true };
};

constexpr size_t NoSizeLimit = static_cast<size_t>(-1);

// Reads at most largest bytes of a regular file. Anything else (a folder, a device, a pipe that nobody
// writes to) is never read, so that no path can make the program wait. The stamp belongs to exactly the
// bytes read.
RegularFileContents ReadRegularFile(const std::string& path, size_t largest = NoSizeLimit);
// The stamp of the regular file at the path; nothing when there is none.
std::optional<FileStamp> StampOfRegularFile(const std::string& path);

} // namespace websaver
