/*
 * Replaces or creates a file so that a failed write leaves the old contents in place. The target
 * and its folder are checked first; then a temporary file is filled, given the target's attributes
 * and moved, and each failure after its creation deletes it. ReadOnly is the answer where access
 * or a lock stands in the way of the target or of making the temporary file.
 */
#include "platform/AtomicFileWrite.h"

#include <windows.h>

#include "platform/win32/DeviceNames.h"
#include "util/PathText.h"

namespace websaver {

namespace {

// WriteFile takes a 32-bit length, so large data goes in pieces of at most 1 GiB: 2.5 GiB takes at
// least three calls. A call that writes nothing counts as failure, or the loop would never end.
bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD piece = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), piece, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool IsAccessDenied(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_SHARING_VIOLATION;
}

} // namespace

// The new file is written beside the target under a name of its own, flushed, and moved over the target in
// one step that the file system writes through, so that the target is the old file or the new one.
AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    if (IsDeviceName(path))
        return AtomicWriteResult::Failed;
    const DWORD targetAttributes = ::GetFileAttributesA(path.c_str());
    const bool targetExists = targetAttributes != INVALID_FILE_ATTRIBUTES;
    if (targetExists && (targetAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return AtomicWriteResult::Failed;
    if (targetExists && (targetAttributes & FILE_ATTRIBUTE_READONLY))
        return AtomicWriteResult::ReadOnly;

    // A bare name such as "a.ini" has no folder part and means the current folder. Staying in the
    // target's folder keeps the move on one volume, where it is a rename.
    std::string folder(FolderPart(path));
    if (folder.empty())
        folder = ".\\";
    const DWORD folderAttributes = ::GetFileAttributesA(folder.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return AtomicWriteResult::Failed;

    char temporary[MAX_PATH] {};
    // With 0 as the number the system picks an unused name and creates the file, which is why the
    // open below expects it to exist.
    if (::GetTempFileNameA(folder.c_str(), "wsv", 0, temporary) == 0)
        return IsAccessDenied(::GetLastError()) ? AtomicWriteResult::ReadOnly : AtomicWriteResult::Failed;
    HANDLE file = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                targetExists ? targetAttributes : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ::DeleteFileA(temporary);
        return AtomicWriteResult::Failed;
    }
    bool ok = WriteAll(file, bytes) && ::FlushFileBuffers(file);
    ::CloseHandle(file);
    // Attributes such as hidden carry over to the replacement. A failure here does not fail the
    // write.
    if (ok && targetExists)
        ::SetFileAttributesA(temporary, targetAttributes);
    if (ok && !::MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Read before DeleteFileA can overwrite it.
        const DWORD error = ::GetLastError();
        ::DeleteFileA(temporary);
        return IsAccessDenied(error) ? AtomicWriteResult::ReadOnly : AtomicWriteResult::Failed;
    }
    if (!ok) {
        ::DeleteFileA(temporary);
        return AtomicWriteResult::Failed;
    }
    return AtomicWriteResult::Written;
}

} // namespace websaver
