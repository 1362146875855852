#pragma once

#include <string>

namespace websaver {

// The user's folders by their wide names: a user's profile folder may have letters that the code page of the
// program's paths lacks, and the browser's data folder lies in it.

// The local application data folder; empty when the system names none.
std::wstring LocalApplicationDataFolder();
// The folder for temporary files, without a separator at its end.
std::wstring TemporaryFolder();
// Makes the folder and the missing folders above it; false when it is not there afterwards.
bool MakePrivateFolder(const std::wstring& path);
// Removes the folder and everything in it, links removed rather than followed; false when something stayed.
bool RemoveFolderTree(const std::wstring& path);
bool FolderExists(const std::wstring& path);

} // namespace websaver
