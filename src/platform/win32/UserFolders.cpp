#include "platform/UserFolders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/win32/WideFolders.h"
#include "platform/win32/WideText.h"

namespace websaver {

namespace {

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR folder = nullptr;
    std::wstring path;
    // The shell's string is released after a failure too, as CoTaskMemFree accepts null; the path
    // then stays empty.
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &folder)) && folder)
        path = folder;
    ::CoTaskMemFree(folder);
    return path;
}

std::string Narrow(const std::wstring& path) {
    return path.empty() ? std::string() : NarrowOf(path.c_str());
}

} // namespace

std::wstring LocalApplicationDataFolder() {
    return KnownFolder(FOLDERID_LocalAppData);
}

std::wstring TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1] {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    // GetTempPathW gives 0 on failure and the size it needs when the buffer is too small; both end
    // as an empty path.
    std::wstring path(folder, length <= MAX_PATH ? length : 0);
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The user's profile folder is already the user's alone; folders made in it inherit that.
bool MakePrivateFolder(const std::wstring& path) {
    // Starting at 3 skips the root: for C:\a\b the separator at index 4 makes C:\a, and the call
    // after the loop makes the whole path. Folders that exist already just make their call fail.
    for (size_t i = 3; i < path.size(); ++i) {
        if (path[i] == L'\\' || path[i] == L'/')
            ::CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    }
    ::CreateDirectoryW(path.c_str(), nullptr);
    return FolderExists(path);
}

bool RemoveFolderTree(const std::wstring& path) {
    WIN32_FIND_DATAW found {};
    HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            // A junction or folder link carries both attributes. Walking into it would empty its
            // target, so it is removed as a link. Files lose their attributes first, since a
            // read-only one cannot be deleted.
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                                  !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
            if (isFolder)
                RemoveFolderTree(child);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ::RemoveDirectoryW(child.c_str());
            else {
                ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(path.c_str());
    return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// The program's own paths are in the code page; these take and give them so.
std::string UserDataFolder() {
    return Narrow(LocalApplicationDataFolder());
}

std::string UserConfigFolder() {
    return Narrow(KnownFolder(FOLDERID_RoamingAppData));
}

std::string UserCacheFolder() {
    return Narrow(LocalApplicationDataFolder());
}

bool MakePrivateFolder(const std::string& path) {
    return MakePrivateFolder(WideOf(path));
}

bool RemoveFolderTree(const std::string& path) {
    return RemoveFolderTree(WideOf(path));
}

// Without MOVEFILE_REPLACE_EXISTING the move fails where the target exists.
bool MoveToFreePath(const std::string& from, const std::string& to) {
    return ::MoveFileExW(WideOf(from).c_str(), WideOf(to).c_str(), 0) != 0;
}

} // namespace websaver
