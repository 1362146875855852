#pragma once

#include <optional>
#include <string>

class QWidget;

namespace websaver {

// Asks for the user's password in a small modal dialog over the owner: the text typed, or nothing when the
// user gave up. The dialog's own copy is wiped before this returns. afterAWrongOne: the last password typed
// was refused, and the dialog says so.
std::optional<std::string> AskForPassword(QWidget* owner, bool afterAWrongOne = false);

} // namespace websaver
