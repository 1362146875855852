#pragma once

#include <QKeyEvent>
#include <QSinglePointEvent>

#include "qt/chromium/ChromiumProcess.h"

namespace websaver {

// What Chromium's input takes for a key that went down or up: the text it types, or the DOM's name of a key
// that types none.
ChromiumProcess::Json KeyEventOf(const QKeyEvent& event);

// What Chromium's input takes for a move, a click or a turn of the wheel over a page drawn at the zoom, at the
// page's own place.
ChromiumProcess::Json PointerEventOf(const QSinglePointEvent& event, double zoom);

} // namespace websaver
