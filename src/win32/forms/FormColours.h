/*
 * Turns the dialog layout's colours into the COLORREF that GDI calls take.
 */
#pragma once

#include <windows.h>

#include "core/forms/ConfigDialogLayout.h"

namespace websaver {

constexpr COLORREF ToColorRef(RgbColour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

} // namespace websaver
