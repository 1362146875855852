#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/WindowHandle.h"

namespace websaver {

// Asks the user for a password over the owner window: the text typed, or nothing when the user gave up.
using PasswordPrompt = std::function<std::optional<std::string>(WindowHandle owner)>;

// The system's check of the password that ends a show: true when it was right, false when it was wrong or
// the user gave up, nothing when the system has no such check. A system with a dialog of its own shows it;
// one without asks through the prompt. The password is wiped before this returns.
std::optional<bool> VerifyScreenSavePassword(WindowHandle owner, const PasswordPrompt& prompt);

} // namespace websaver
