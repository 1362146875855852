#pragma once

#include <string>
#include <string_view>

namespace websaver {

// Text of a settings file, a read-me or a shortcut as UTF-8: as it is where it is valid UTF-8, else read in
// Windows' Western code page (1252), in which the saver maker's product writes it.
std::string TextAsUtf8(std::string_view text);

} // namespace websaver
