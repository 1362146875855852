/*
 * Builds a small black window with two text labels, inside a host's window or standing alone, and
 * answers its messages. The constructor does the whole build in a fixed order: it measures the
 * host, scales the layout to the monitor's DPI, creates the window, routes its messages to
 * HandleMessage and then adds fonts and labels. An early return leaves m_window null, which
 * Created() reports. A quit message ends the caller's loop, posted when the window is destroyed or
 * when a timer finds that the host's handle is no longer a window.
 */
#include "win32/forms/OtherPreviewFormP.h"

#include <shellapi.h>

#include <stdexcept>

#include "core/forms/ConfigDialogRules.h"
#include "core/forms/PreviewLayout.h"
#include "core/settings/SaverPaths.h"
#include "win32/forms/FormColours.h"
#include "win32/toolkit/MonitorScale.h"
#include "win32/toolkit/WindowClass.h"

namespace websaver {

namespace {

constexpr const char* PreviewClassName = "websaver.OtherPreviewForm";
constexpr int ParentWatchMilliseconds = 250;

HFONT PreviewFont(bool bold, UINT dpi) {
    // A negative height asks GDI for the height of the characters rather than of the cell. Points
    // become pixels as size * dpi / 72: 9 points at 96 dpi would give -12.
    const int height = -::MulDiv(PreviewFontSize, static_cast<int>(dpi), 72);
    return ::CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                         "MS Sans Serif");
}

} // namespace

TOtherPreviewForm::TOtherPreviewForm(HWND previewParent, const TSaverSetting& settings, const std::string& programPath)
    : m_parent(previewParent) {
    RegisterWindowClass(PreviewClassName, ::DefWindowProcA, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)), true);
    // Without a parent this stays all zero and is not read. A parent handle that is no longer
    // valid makes GetClientRect fail, and the build ends here with m_window still null.
    RECT host {};
    if (m_parent && !::GetClientRect(m_parent, &host))
        return;
    // Laid out in the pixels of the monitor that the host's window, or the form, lies on.
    const UINT dpi = m_parent ? DpiOfMonitorOf(m_parent)
                              : DpiOfMonitorAt(RECT { PreviewLeft, PreviewTop, PreviewLeft + 1, PreviewTop + 1 });
    const auto px = [dpi](int pixels) { return Scaled(pixels, dpi); };
    const DWORD style = (m_parent ? WS_CHILD : WS_OVERLAPPED | WS_SYSMENU) | WS_CAPTION | WS_CLIPCHILDREN;
    // The client size is grown by the frame and caption that the style brings. The left and top
    // edges turn negative in this, so the outer size has to be taken as a difference.
    RECT outer { 0, 0, px(PreviewClientWidth), px(PreviewClientHeight) };
    ::AdjustWindowRectEx(&outer, style, FALSE, 0);
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;
    int left = px(PreviewLeft);
    int top = px(PreviewTop);
    int width = outerWidth;
    int height = outerHeight;
    if (m_parent) {
        const PreviewGeometry place = PreviewPlacement(px(PreviewClientWidth), px(PreviewClientHeight), outerWidth,
                                                       outerHeight, host.right, host.bottom);
        left = place.left;
        top = place.top;
        width = place.width;
        height = place.height;
    }
    m_window = ::CreateWindowExA(0, PreviewClassName, "OtherPreviewForm", style, left, top, width, height, m_parent,
                                 nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!m_window)
        return;
    // Routed before the labels are made, so that their requests for colours already reach
    // HandleMessage rather than the class's default procedure.
    RouteWindowMessages<TOtherPreviewForm, &TOtherPreviewForm::HandleMessage>(m_window, this);

    m_nameFont = PreviewFont(PreviewNameLabel.bold, dpi);
    m_lineFont = PreviewFont(PreviewBrandingLabel.bold, dpi);
    const auto createLabel = [this, &px](const PreviewLabelRow& row, const std::string& text, DWORD style) {
        return ::CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | SS_LEFT | style, px(row.left), px(row.top),
                                 px(row.width), px(row.height), m_window, nullptr, ::GetModuleHandleA(nullptr),
                                 nullptr);
    };
    Label1 = createLabel(PreviewNameLabel, SaverNameFromProgramPath(programPath), WS_VISIBLE);
    // Without SS_NOTIFY a static control reports no clicks and lets the mouse through to its
    // parent, so neither the link nor the hand cursor would work.
    Label2 = createLabel(PreviewBrandingLabel, std::string(PreviewBrandingPrefix) + MakerDomain,
                         SS_NOTIFY | (PreviewBrandingVisible(settings) ? WS_VISIBLE : 0));
    ::SendMessageA(Label1, WM_SETFONT, reinterpret_cast<WPARAM>(m_nameFont), FALSE);
    ::SendMessageA(Label2, WM_SETFONT, reinterpret_cast<WPARAM>(m_lineFont), FALSE);

    // A window of another process that goes away takes its children with it; the watch is for a host
    // that only hides or reuses it.
    if (m_parent) {
        m_parentWatch.SetInterval(ParentWatchMilliseconds);
        m_parentWatch.OnTimer = [this] {
            if (!::IsWindow(m_parent))
                ::PostQuitMessage(0);
        };
        m_parentWatch.SetEnabled(true);
    }
    ::ShowWindow(m_window, SW_SHOWNOACTIVATE);
}

TOtherPreviewForm::~TOtherPreviewForm() {
    if (m_window && ::IsWindow(m_window)) {
        // Routing stops first, so that destroying the window does not call HandleMessage on a form
        // that is going away. The fonts follow once the labels that use them are gone.
        StopRoutingWindowMessages(m_window);
        ::DestroyWindow(m_window);
    }
    if (m_nameFont)
        ::DeleteObject(m_nameFont);
    if (m_lineFont)
        ::DeleteObject(m_lineFont);
}

LRESULT TOtherPreviewForm::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CTLCOLORSTATIC: {
        HDC context = reinterpret_cast<HDC>(wParam);
        const PreviewLabelRow& row = reinterpret_cast<HWND>(lParam) == Label2 ? PreviewBrandingLabel : PreviewNameLabel;
        ::SetTextColor(context, ToColorRef(row.colour));
        ::SetBkColor(context, ToColorRef(PreviewBackgroundColour));
        // The returned brush fills the label's background. It is a stock object, so nobody has to
        // delete it.
        return reinterpret_cast<LRESULT>(::GetStockObject(BLACK_BRUSH));
    }
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == Label2 && HIWORD(wParam) == STN_CLICKED)
            ::ShellExecuteA(nullptr, "open", MakerWebsite, nullptr, nullptr, SW_SHOWNORMAL);
        return 0;
    case WM_SETCURSOR:
        // A child window passes this message to its parent first. Returning TRUE ends the handling
        // there, or the label would set the arrow again.
        if (reinterpret_cast<HWND>(wParam) == Label2) {
            ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
            return TRUE;
        }
        break;
    case WM_DESTROY:
        // A host that is destroyed takes this window with it, so the handle is dropped here and
        // the destructor does not destroy it a second time.
        m_window = nullptr;
        ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace websaver
