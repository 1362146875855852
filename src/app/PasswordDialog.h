#pragma once

#include <optional>

class QWidget;

namespace websaver {

// Asks for the login password of the user in a small modal dialog over the owner and checks it with the
// system. True when it was right, false when it was wrong or the user gave up.
std::optional<bool> AskForPassword(QWidget* owner);

} // namespace websaver
