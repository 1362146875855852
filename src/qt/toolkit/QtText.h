#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "util/TextEncoding.h"

namespace websaver {

// The one way from the core's text to Qt's: UTF-8 where it is valid UTF-8, else the Western code page in
// which the saver maker's product writes settings files.
inline QString ToQString(std::string_view text) {
    const std::string utf8 = TextAsUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace websaver
