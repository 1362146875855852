#pragma once

#include <string>
#include <string_view>

namespace websaver {

// Text of a settings file, a read-me or a shortcut as UTF-8: as it is where it is valid UTF-8, else read in
// Windows' Western code page (1252), in which the saver maker's product writes it.
std::string TextAsUtf8(std::string_view text);

bool IsUtf8(std::string_view text);
// Appends a Unicode code point (no surrogate) as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

// Whether the text holds a control character of C0 (the tab too, unless allowed) or DEL: text that no line of a
// settings file, a list or a desktop entry can hold.
enum class Tabs { Refused, Allowed };
bool HasControlCharacters(std::string_view text, Tabs tabs = Tabs::Refused);

// Text from outside (a page list from the network, a path) as a terminal may be given it: control characters
// (but the tab) and bytes that are not UTF-8 written as \xNN, so that none can move the cursor, retitle the
// window or clear the screen. Newlines are escaped too unless the text is lines that are to stay lines.
enum class Newlines { Escaped, Kept };
std::string Printable(std::string_view text, Newlines newlines = Newlines::Escaped);

} // namespace websaver
