#pragma once

#include <string>

namespace websaver {

// A file of any kind but a folder, as the saver's file tests count one.
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// A regular file, or a link to one: what can be read without waiting, unlike a pipe or a device.
bool RegularFileExists(const std::string& path);

} // namespace websaver
