#pragma once

#include <windows.h>

#include <string>

namespace websaver::support {

// A window's text, whatever its length. It is asked of the window itself, which answers for a control of
// another process too.
inline std::string WindowText(HWND window) {
    std::string text(static_cast<size_t>(::SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    text.resize(static_cast<size_t>(
        ::SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

} // namespace websaver::support
