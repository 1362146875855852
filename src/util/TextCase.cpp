/*
 * Lowers and compares text byte by byte through AsciiLower, so that no locale has a say in the
 * result.
 */
#include "util/TextCase.h"

#include <algorithm>

namespace websaver {

std::string AsciiLowered(std::string_view text) {
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), AsciiLower);
    return lowered;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Both sides are lowered as they are compared, without copies; texts of different lengths are
    // unequal.
    return std::ranges::equal(a, b, {}, AsciiLower, AsciiLower);
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

} // namespace websaver
