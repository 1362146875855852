#pragma once

#include <windows.h>

#include "core/show/ShowBrowser.h"

namespace websaver {

// A browser of the show's form: what the show asks of a browser, and its place in the form.
class FormBrowser : public ShowBrowser {
public:
    // The area in the form's own coordinates, in the pixels of its monitor, whose scale is dpi.
    virtual void MoveTo(const RECT& area, UINT dpi) = 0;
};

} // namespace websaver
