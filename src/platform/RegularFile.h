#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

enum class FileRead {
    // Every byte of a regular file.
    Whole,
    // There is no file at the path.
    Missing,
    // The first bytes only: the file is larger than the limit, or reading it failed on the way.
    Partial,
    // Something is at the path that is not a regular file, or that could not be opened.
    Refused,
};

struct RegularFileContents {
    FileRead state { FileRead::Missing };
    // The stamp of the file read; nothing unless state is Whole or Partial.
    std::optional<FileStamp> stamp;
    std::string bytes;
};

constexpr size_t NoSizeLimit = static_cast<size_t>(-1);

// Reads at most largest bytes of a regular file. Anything else (a folder, a device, a pipe that nobody
// writes to) is never read, so that no path can make the program wait. The stamp belongs to exactly the
// bytes read.
RegularFileContents ReadRegularFile(const std::string& path, size_t largest = NoSizeLimit);
struct FileInFolder {
    std::string name;
    RegularFileContents contents;
};

// The files of a folder whose names `wanted` accepts, each read as ReadRegularFile reads it, in the order
// in which the system lists them. Many small files, such as a folder of shortcuts, read faster so than
// path by path.
std::vector<FileInFolder> ReadRegularFilesInFolder(const std::string& folder,
                                                   const std::function<bool(std::string_view)>& wanted,
                                                   size_t largest = NoSizeLimit);

// The stamp of the regular file at the path; nothing when there is none.
std::optional<FileStamp> StampOfRegularFile(const std::string& path);

} // namespace websaver
