#include "platform/RegularFile.h"

#include "platform/FileQueries.h"
#include "platform/PathConventions.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/DeviceNames.h"

namespace websaver {

namespace {

// The size and the times of writing and of any change, the last of which a replacement or a rename also
// moves. The file's volume and index are left out: asking for them makes the system look up the volume,
// which costs more than reading a whole shortcut file, and a folder of shortcuts is read file by file.
std::optional<FileStamp> StampOfOpenFile(HANDLE file) {
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return std::nullopt;
    FILE_BASIC_INFO basic {};
    FILE_STANDARD_INFO standard {};
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
        !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) || standard.Directory ||
        (basic.FileAttributes & FILE_ATTRIBUTE_DEVICE))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
    stamp.modifiedNanoseconds = basic.LastWriteTime.QuadPart * 100;
    stamp.changedNanoseconds = basic.ChangeTime.QuadPart * 100;
    return stamp;
}

// Others may read, write, rename and delete the file while it is open, as with the system's profile
// functions; a folder or a device name is never opened at all.
HANDLE OpenForReading(const std::string& path, bool& missing) {
    missing = false;
    if (IsDeviceName(path))
        return INVALID_HANDLE_VALUE;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    return file;
}

} // namespace

RegularFileContents ReadRegularFile(const std::string& path, size_t largest) {
    RegularFileContents contents;
    bool missing = false;
    HANDLE file = OpenForReading(path, missing);
    if (file == INVALID_HANDLE_VALUE) {
        contents.state = missing ? FileRead::Missing : FileRead::Refused;
        return contents;
    }
    contents.stamp = StampOfOpenFile(file);
    if (!contents.stamp) {
        ::CloseHandle(file);
        contents.state = FileRead::Refused;
        return contents;
    }
    contents.state = FileRead::Whole;
    contents.bytes.reserve(static_cast<size_t>(std::min<uint64_t>(contents.stamp->size, largest)));
    char chunk[65536];
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(file, chunk, sizeof chunk, &count, nullptr)) {
            contents.state = FileRead::Partial;
            break;
        }
        if (count == 0)
            break;
        const size_t room = largest - contents.bytes.size();
        if (count > room) {
            contents.bytes.append(chunk, room);
            contents.state = FileRead::Partial;
            break;
        }
        contents.bytes.append(chunk, count);
    }
    ::CloseHandle(file);
    return contents;
}

std::vector<FileInFolder> ReadRegularFilesInFolder(const std::string& folder,
                                                   const std::function<bool(std::string_view)>& wanted,
                                                   size_t largest) {
    std::vector<FileInFolder> files;
    for (std::string& name : FileNamesInFolder(folder)) {
        if (wanted(name)) {
            RegularFileContents contents = ReadRegularFile(JoinPath(folder, name), largest);
            files.push_back({ std::move(name), std::move(contents) });
        }
    }
    return files;
}

std::optional<FileStamp> StampOfRegularFile(const std::string& path) {
    bool missing = false;
    HANDLE file = OpenForReading(path, missing);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<FileStamp> stamp = StampOfOpenFile(file);
    ::CloseHandle(file);
    return stamp;
}

} // namespace websaver
