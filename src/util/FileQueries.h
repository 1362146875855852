#pragma once

#include <string>

namespace websaver {

// A file of any kind but a folder, as the saver's file tests count one.
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

} // namespace websaver
