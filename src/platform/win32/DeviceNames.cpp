#include "platform/win32/DeviceNames.h"

#include <array>

#include "util/PathText.h"
#include "util/TextCase.h"

namespace websaver {

bool IsDeviceName(std::string_view path) {
    std::string_view stem = FileNamePart(path);
    stem = stem.substr(0, stem.find('.'));
    stem = stem.substr(0, stem.find(':'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> Fixed { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" };
    for (std::string_view device : Fixed) {
        if (EqualsIgnoringAsciiCase(stem, device))
            return true;
    }
    // COM1 to COM9 and LPT1 to LPT9; Windows also knows the superscript digits of the ANSI code page.
    if (stem.size() == 4 &&
        (EqualsIgnoringAsciiCase(stem.substr(0, 3), "COM") || EqualsIgnoringAsciiCase(stem.substr(0, 3), "LPT"))) {
        const unsigned char digit = static_cast<unsigned char>(stem[3]);
        return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

} // namespace websaver
