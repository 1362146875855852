#pragma once

// The encoding of the fields between the profile peer and its test: "x" and the bytes in hexadecimal, so
// that any byte, blank or line break passes through a line of text.
#include <string>
#include <string_view>

namespace peer {

inline std::string HexField(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string field = "x";
    for (unsigned char c : bytes) {
        field += digits[c >> 4];
        field += digits[c & 15];
    }
    return field;
}

inline std::string BytesOfHexField(const std::string& field) {
    std::string bytes;
    for (size_t i = 1; i + 1 < field.size(); i += 2)
        bytes += static_cast<char>(std::stoi(field.substr(i, 2), nullptr, 16));
    return bytes;
}

} // namespace peer
