/*
 * Turns the dialog layout's RgbColour into an opaque QColor, channel by channel.
 */
#pragma once

#include <QColor>

#include "core/forms/ConfigDialogLayout.h"

namespace websaver {

inline QColor ToQColor(RgbColour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

} // namespace websaver
