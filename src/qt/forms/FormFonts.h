#pragma once

#include <QFont>

namespace websaver {

// The forms' "MS Sans Serif" where the machine has it, else the nearest of the same width.
inline QFont SansSerifFont(int pixels, bool bold = false) {
    QFont font;
    font.setFamilies({ "MS Sans Serif", "Liberation Sans", "Arial", "Helvetica" });
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace websaver
