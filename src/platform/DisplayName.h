#pragma once

#include <optional>
#include <string>

namespace websaver {

// The name under which the desktop shows a file, without its folder; nothing when the system cannot
// tell one.
std::optional<std::string> ShellDisplayNameOf(const std::string& path);

} // namespace websaver
