#pragma once

#include <windows.h>

#include <string>

#include "core/settings/SaverSetting.h"
#include "win32/toolkit/Win32Timer.h"

namespace websaver {

// The preview: black, the saver's name in white and a small branding line. Inside the host's window when
// one is given (its frame outside the host, its client area covering it), as a window of its own otherwise.
// It shows no pages, plays nothing, writes nothing, and ends when the host destroys its window.
class TOtherPreviewForm {
public:
    TOtherPreviewForm(HWND previewParent, const TSaverSetting& settings, const std::string& programPath);
    ~TOtherPreviewForm();
    TOtherPreviewForm(const TOtherPreviewForm&) = delete;
    TOtherPreviewForm& operator=(const TOtherPreviewForm&) = delete;

    // False when the host's window was gone before the preview could go into it.
    bool Created() const { return m_window != nullptr; }
    HWND Window() const { return m_window; }

private:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_parent;
    HWND m_window { nullptr };
    HWND Label1 { nullptr };
    HWND Label2 { nullptr };
    HFONT m_nameFont { nullptr };
    HFONT m_lineFont { nullptr };
    Win32Timer m_parentWatch;
};

} // namespace websaver
