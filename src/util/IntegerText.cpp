/*
 * Turns text into a 32-bit integer: leading spaces, one sign and a "$" are stripped in that order,
 * and the rest is read as a 64-bit magnitude and then held against the 32-bit range.
 */
#include "util/IntegerText.h"

#include <charconv>

namespace websaver {

std::optional<int32_t> ParseSignedInteger(std::string_view text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+')
        text.remove_prefix(1);
    const bool hexadecimal = !text.empty() && text.front() == '$';
    if (hexadecimal)
        text.remove_prefix(1);
    uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [parsedTo, error] = std::from_chars(text.data(), end, magnitude, hexadecimal ? 16 : 10);
    // from_chars takes no sign for an unsigned type and stops at the first character that is no
    // digit, so "--5" and "12 " both end here.
    if (text.empty() || error != std::errc() || parsedTo != end)
        return std::nullopt;
    // Hexadecimal text is a 32-bit pattern: "$FFFFFFFF" is -1.
    if (hexadecimal) {
        if (magnitude > UINT32_MAX)
            return std::nullopt;
        auto bits = static_cast<uint32_t>(magnitude);
        // Unsigned negation wraps modulo 2^32: "-$1" becomes the pattern FFFFFFFF, which is -1.
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    if (magnitude > (negative ? 2147483648ull : 2147483647ull))
        return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
}

} // namespace websaver
