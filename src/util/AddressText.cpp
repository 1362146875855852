#include "util/AddressText.h"

#include <algorithm>

#include "util/TextCase.h"

namespace websaver {

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeCharacter(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

} // namespace

std::string SchemeOf(std::string_view address) {
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAsciiLetter(address.front()))
        return {};
    const std::string_view name = address.substr(0, colon);
    return std::ranges::all_of(name, IsSchemeCharacter) ? AsciiLowered(name) : std::string();
}

} // namespace websaver
