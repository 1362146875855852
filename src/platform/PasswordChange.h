#pragma once

#include <cstdint>
#include <optional>

#include "platform/WindowHandle.h"

namespace websaver {

// The system's own dialog that changes the screensaver password, for the named password provider.
// Nothing when the system has no such service.
std::optional<int32_t> RunSystemPasswordChange(const char* provider, WindowHandle parent);

} // namespace websaver
