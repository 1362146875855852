#pragma once

#include "platform/WindowHandle.h"

class QWidget;

namespace websaver {

// A window of the page's own (a colour chooser) that is about to show is hidden at once and cancelled once
// its opener has returned; the show's own window is never one.
void CloseWindowOfThePage(WindowHandle dialog, QWidget* show);

} // namespace websaver
