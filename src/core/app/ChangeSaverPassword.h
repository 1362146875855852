#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/WindowHandle.h"

namespace websaver {

// The system's password change for a provider and a parent window; nothing when the system has none.
using PasswordChangeService = std::function<std::optional<int32_t>(const char* provider, WindowHandle parent)>;

// The system's answer, or -1 when its password change could not be reached.
int32_t ChangeSaverPassword(WindowHandle parent, const PasswordChangeService& service);

} // namespace websaver
