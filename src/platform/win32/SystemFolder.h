#pragma once

#include <string>

namespace websaver {

// The path of a file in the system folder, so that a system library is never found in the current folder
// or beside the program, where anyone could have put one of that name.
std::string SystemFolderPath(const char* fileName);

} // namespace websaver
