#pragma once

#include <string>
#include <string_view>

namespace websaver {

// The scheme of an address, in lower case: what comes before its first ':', where that is a scheme's name (a
// letter, then letters, digits, '+', '-' or '.'); empty for anything else.
std::string SchemeOf(std::string_view address);

} // namespace websaver
