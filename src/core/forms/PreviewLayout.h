#pragma once

#include "core/forms/ConfigDialogLayout.h"

// The preview form as every front end lays it out: the saver's name over the maker's line, light text on
// black.
namespace websaver {

inline constexpr int PreviewClientWidth = 517;
inline constexpr int PreviewClientHeight = 392;
// Where the form stands when no host gives it a window.
inline constexpr int PreviewLeft = 360;
inline constexpr int PreviewTop = 233;
inline constexpr int PreviewFontSize = 11;
inline constexpr RgbColour PreviewBackgroundColour { 0, 0, 0 };

struct PreviewLabelRow {
    const char* name;
    int left, top, width, height;
    bool bold;
    RgbColour colour;
};

// The saver's name, which wraps within its box.
inline constexpr PreviewLabelRow PreviewNameLabel { "Label1", 8, 12, 143, 79, true, { 255, 255, 255 } };
// "- Powered by" and the maker's domain, which opens the maker's site when clicked; it takes the size of its
// text where the toolkit can measure it.
inline constexpr PreviewLabelRow PreviewBrandingLabel { "Label2", 36, 95, 200, 18, false, { 216, 216, 216 } };
inline constexpr const char* PreviewBrandingPrefix = "- Powered by ";

} // namespace websaver
