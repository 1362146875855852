#pragma once

#include <optional>
#include <string>

class QWidget;

namespace websaver {

// Asks for the user's password in a small modal dialog over the owner: the text typed, or nothing when the
// user gave up. The dialog's own copy is wiped before this returns.
std::optional<std::string> AskForPassword(QWidget* owner);

} // namespace websaver
