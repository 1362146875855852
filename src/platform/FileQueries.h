#pragma once

#include <string>
#include <vector>

namespace websaver {

// A file of any kind but a folder, as the saver's file tests count one.
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// A regular file, or a link to one: what can be read without waiting, unlike a pipe or a device.
bool RegularFileExists(const std::string& path);
// A file that this user may run.
bool ExecutableFileExists(const std::string& path);

// The names of the entries of a folder that are not folders themselves, spelt as the system's own
// programs spell them, in the order in which the system lists them; nothing when it cannot be listed.
std::vector<std::string> FileNamesInFolder(const std::string& folder);

} // namespace websaver
