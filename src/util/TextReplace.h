#pragma once

#include <string>
#include <string_view>

namespace websaver {

// Every occurrence of `from`, found from left to right without overlaps, replaced by `to`.
std::string ReplaceEvery(std::string_view text, std::string_view from, std::string_view to);

} // namespace websaver
