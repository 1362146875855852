#include "platform/UserFolders.h"

#include <windows.h>

#include <shlobj.h>

#include "platform/FileQueries.h"

namespace websaver {

std::string UserDataFolder() {
    char folder[MAX_PATH] {};
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return folder;
}

// The user's profile folder is already the user's alone; folders made in it inherit that.
bool MakePrivateFolder(const std::string& path) {
    for (size_t i = 3; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/')
            ::CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    }
    ::CreateDirectoryA(path.c_str(), nullptr);
    return FolderExists(path);
}

bool RemoveFolderTree(const std::string& path) {
    WIN32_FIND_DATAA found {};
    HANDLE search = ::FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string child = path + "\\" + name;
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                                  !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
            if (isFolder)
                RemoveFolderTree(child);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ::RemoveDirectoryA(child.c_str());
            else {
                ::SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA(child.c_str());
            }
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(path.c_str());
    return !FolderExists(path) && !FileExists(path);
}

} // namespace websaver
