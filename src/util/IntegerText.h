#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace websaver {

// The conversion that settings and command-line numbers go through: an optional sign, then decimal
// digits, or hexadecimal digits after a "$". Hexadecimal keeps the 32-bit pattern, so "$FFFFFFFF" is -1.
// Anything else, an empty text or a value outside 32 bits gives no result.
std::optional<int32_t> ParseSignedInteger(std::string_view text);

} // namespace websaver
