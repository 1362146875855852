#pragma once

#include <string>

namespace websaver {

// The path of the running program file as it was started. A saver may be a symbolic link to the
// program, and each link must find the settings file beside itself, so links are not resolved.
std::string ProgramPath(const char* argv0);

} // namespace websaver
