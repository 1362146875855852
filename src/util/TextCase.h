#pragma once

#include <string>
#include <string_view>

namespace websaver {

// Names in settings files compare without regard to the case of the letters A to Z; other bytes compare
// as they are, since the files carry no reliable encoding.
char AsciiUpper(char c);
char AsciiLower(char c);
std::string AsciiLowered(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

} // namespace websaver
