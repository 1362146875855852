/*
 * Builds the settings dialog from the ConfigDialogControls table as Win32 windows and gives
 * m_rules a view whose controls are addressed by name. The constructor makes the window, the
 * fonts, the tooltip and the controls; Show then hands the dialog to m_rules. Clicks come back
 * through HandleMessage to Command, which passes them to m_rules or opens a link. Handles, fonts,
 * colours and hints are kept per control, so that a change of monitor scale can lay out the
 * existing controls again. CloseDialog hides the window and ends the message loop, and the
 * destructor frees the window and fonts.
 */
#include "win32/forms/WebConfigFormP.h"

#include <commctrl.h>
#include <shellapi.h>

#include <stdexcept>
#include <vector>

#include "core/forms/ConfigDialogLayout.h"
#include "win32/forms/FormColours.h"
#include "win32/toolkit/MonitorScale.h"
#include "win32/toolkit/WindowClass.h"

namespace websaver {

namespace {

constexpr const char* DialogClassName = "websaver.DistributeConfigForm";
constexpr const char* SheetClassName = "websaver.TabSheet";
// Ids count up from here by table row, starting at 101. They stay below CancelButtonId as long as
// the table has fewer than 902 rows.
constexpr int FirstControlId = 100;
// Kept apart from IDCANCEL, which the dialog keys send for Esc, so that Command can obey the
// button and ignore the key.
constexpr int CancelButtonId = 1002;
constexpr COLORREF BodyColour = ToColorRef(DialogBodyColour);
constexpr COLORREF LinkColour = ToColorRef(DialogLinkColour);
constexpr COLORREF GreyColour = ToColorRef(DialogGreyTextColour);
constexpr COLORREF ShapeColour = ToColorRef(DialogShapeColour);

// A tab sheet passes what its controls report on to the dialog.
LRESULT CALLBACK SheetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
        // The direct parent of a sheet is the tab control, so the dialog is found as the root. The
        // message is sent, not posted, because the answer matters: for a colour request it is the
        // brush to paint with.
        return ::SendMessageA(::GetAncestor(window, GA_ROOT), message, wParam, lParam);
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

HFONT Font(const char* face, int pixels, bool underline = false) {
    // The negative height makes pixels the height of the characters, not of the cell with its
    // leading.
    return ::CreateFontA(-pixels, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

std::string TextOf(HWND window) {
    // One character more than the reported length leaves room for the null that GetWindowText
    // writes. The resize then cuts the string to what was copied, so a window without text gives
    // an empty string.
    std::string text(static_cast<size_t>(::GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The edit control ends its lines with CR LF.
std::string WithCarriageReturns(const std::string& text) {
    std::string converted;
    for (size_t i = 0; i < text.size(); ++i) {
        // A line feed that already has its carriage return is left alone: "a\nb\r\nc" becomes
        // "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            converted += '\r';
        converted += text[i];
    }
    return converted;
}

void SizeToText(HWND control, HFONT font) {
    const std::string text = TextOf(control);
    HDC context = ::GetDC(control);
    // A fresh device context holds the system font, so the control's font has to be selected
    // before measuring. The old one goes back in before the context is released.
    HGDIOBJ previous = ::SelectObject(context, font);
    SIZE size {};
    ::GetTextExtentPoint32A(context, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(context, previous);
    ::ReleaseDC(control, context);
    ::SetWindowPos(control, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
}

} // namespace

TDistributeConfigForm::TDistributeConfigForm(TSaverSetting& settings, std::optional<std::string> readme,
                                             std::function<std::optional<std::string>(const TSaverSetting&)> save,
                                             std::string readmeMissing)
    : m_settings(settings), m_readme(std::move(readme)), m_readmeMissing(std::move(readmeMissing)),
      m_save(std::move(save)), m_rules(*this, settings) {
    // The static makes this run once per process, however many dialogs are made. The tab, up-down
    // and tooltip classes have to be registered before windows of these classes are created.
    static const bool controlsReady = [] {
        INITCOMMONCONTROLSEX controls { sizeof controls, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES };
        return ::InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)controlsReady;
    RegisterWindowClass(DialogClassName, ::DefWindowProcA, nullptr, true);
    RegisterWindowClass(SheetClassName, SheetProcedure, ::GetSysColorBrush(COLOR_BTNFACE), true);
    RECT work {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Needed before the window exists, because its size and place are already scaled. The work
    // area is that of the primary monitor, where the dialog is centred.
    m_dpi = DpiOfMonitorAt(work);
    // Without WS_CLIPCHILDREN: the labels are drawn over the dialog's picture.
    m_window = ::CreateWindowExA(
        WS_EX_CONTROLPARENT, DialogClassName, "Web Saver Setting", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX,
        (work.left + work.right - Px(ConfigDialogWidth)) / 2, (work.top + work.bottom - Px(ConfigDialogHeight)) / 2,
        Px(ConfigDialogWidth), Px(ConfigDialogHeight), nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!m_window)
        throw std::runtime_error("The dialog's window cannot be created");
    RouteWindowMessages<TDistributeConfigForm, &TDistributeConfigForm::HandleMessage>(m_window, this);
    // Fonts and tooltip come before the controls: CreateControls hands each new control its font
    // at once, and ApplyLook registers the maker link's hint with the tooltip.
    MakeFonts();
    m_tooltip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                  m_window, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    CreateControls();
}

void TDistributeConfigForm::MakeFonts() {
    // On the first call the handles are null and nothing is deleted. After a later call the
    // controls still hold the old handles, so the caller has to send them the new ones, as
    // FollowScale does.
    for (HFONT font : { m_font, m_titleFont, m_linkFont }) {
        if (font)
            ::DeleteObject(font);
    }
    m_font = Font("MS Sans Serif", Px(11));
    m_titleFont = Font("Comic Sans MS", Px(19));
    m_linkFont = Font("MS Sans Serif", Px(12), true);
}

// Remembers which font member a control uses rather than the handle itself, so that the right font
// can be found again after MakeFonts has replaced the handles. A later call for the same control
// overrides the earlier choice.
void TDistributeConfigForm::UseFont(HWND control, HFONT TDistributeConfigForm::*font) {
    m_fontOf[control] = font;
    ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(this->*font), TRUE);
}

// Picks the font by the same flags as ApplyLook, so that text is measured in the font the table
// gives it. The title flag wins over the link flags.
HFONT TDistributeConfigForm::FontOf(const ControlRow& row) const {
    if (row.look & TitleFont)
        return m_titleFont;
    return (row.look & (WebLink | MakerLink)) ? m_linkFont : m_font;
}

TDistributeConfigForm::~TDistributeConfigForm() {
    if (m_window && ::IsWindow(m_window)) {
        // Messages are cut off before the window is destroyed, so that none of them reaches the
        // form while it is being torn down. The fonts are deleted after the controls that use
        // them.
        StopRoutingWindowMessages(m_window);
        ::DestroyWindow(m_window);
    }
    for (HFONT font : { m_font, m_titleFont, m_linkFont }) {
        if (font)
            ::DeleteObject(font);
    }
}

void TDistributeConfigForm::CreateControls() {
    // An Image row gets no window of its own. The dialog's window stands under this name, so that
    // the lookups by row name further down find an entry for it.
    m_controls["Image1"] = m_window;
    int id = FirstControlId;
    for (const ControlRow& row : ConfigDialogControls) {
        // Counted for skipped rows too, so that an id depends on the row's place in the table
        // alone: the third row has 103.
        ++id;
        if (row.kind == DialogControlKind::Image)
            continue;
        // The buttons have the ids that the dialog keys send; every other control one of its own.
        const int controlId =
            row.kind == DialogControlKind::Button ? (row.look & DefaultButton ? IDOK : CancelButtonId) : id;
        // PlaceOf looks the parent up in m_controls, so a parent's row has to stand before the
        // rows of its children; otherwise the lookup throws.
        HWND control = CreateControl(row, PlaceOf(row), reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)));
        if (!control)
            throw std::runtime_error(std::string("The dialog's control cannot be created: ") + row.name);
        // The plain font is the starting point; ApplyLook replaces it for titles and links.
        UseFont(control, &TDistributeConfigForm::m_font);
        m_controls[row.name] = control;
    }
    // The tabs go in before the sheets are placed, because the height of the row of tabs decides
    // how much area is left for a page.
    RebuildTabs();
    PlaceSheets();

    // Looks are applied in a second pass, once the controls all exist: checking a radio button
    // clears its siblings, which have to be there by then.
    for (const ControlRow& row : ConfigDialogControls)
        ApplyLook(row, m_controls.at(row.name));
    KeepMakerLinkApart();
}

// The sheets fill the tab control's page area, below its row of tabs.
void TDistributeConfigForm::PlaceSheets() {
    HWND tabs = m_controls.at("PageControl1");
    RECT area {};
    ::GetClientRect(tabs, &area);
    // FALSE turns the control's whole area into the part left for a page; TRUE would compute the
    // opposite way.
    TabCtrl_AdjustRect(tabs, FALSE, &area);
    for (HWND sheet : m_sheets)
        ::SetWindowPos(sheet, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top, 0);
}

// A group box holds its controls only to the eye: they are children of its own parent, placed by its
// place there.
TDistributeConfigForm::ControlPlace TDistributeConfigForm::PlaceOf(const ControlRow& row) const {
    // A top given through SetTop takes the place of the table's, so that a new layout after a
    // change of scale does not undo the move. An empty parent name means the dialog itself.
    const auto top = m_tops.find(row.name);
    ControlPlace place { *row.parent ? m_controls.at(row.parent) : m_window, Px(row.left),
                         Px(top == m_tops.end() ? row.top : top->second) };
    char className[64] {};
    if (*row.parent)
        ::GetClassNameA(place.parent, className, sizeof className);
    // The window class is what gives a group box away here. A row that names one as its parent is
    // moved to the box's own parent: with the box at (10, 20) and the row at (8, 16), the control
    // lands at (18, 36).
    if (std::string(className) == "Button") {
        RECT group {};
        ::GetWindowRect(place.parent, &group);
        HWND container = ::GetParent(place.parent);
        ::MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&group), 2);
        place = { container, place.left + group.left, place.top + group.top };
    }
    return place;
}

// Null means that the window could not be made, and CreateControls turns it into an exception.
// Image rows also give null, but CreateControls skips them before calling.
HWND TDistributeConfigForm::CreateControl(const ControlRow& row, const ControlPlace& place, HMENU id) {
    const auto make = [&](DWORD exStyle, const char* className, DWORD style, const char* caption) {
        return ::CreateWindowExA(exStyle, className, caption, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                                 Px(row.width), Px(row.height), place.parent, id, ::GetModuleHandleA(nullptr), nullptr);
    };
    switch (row.kind) {
    case DialogControlKind::Image:
        return nullptr;
    case DialogControlKind::Label:
        return make(0, "STATIC", (row.look & RightAligned) ? SS_RIGHT : SS_LEFT, row.caption);
    // Owner-drawn, so its painting arrives at the dialog as WM_DRAWITEM and ends in DrawShape.
    case DialogControlKind::Shape: {
        // Below the labels that lie inside it, and never drawn over them.
        HWND shape = make(0, "STATIC", SS_OWNERDRAW | WS_CLIPSIBLINGS, "");
        ::EnableWindow(shape, FALSE);
        ::SetWindowPos(shape, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return shape;
    }
    case DialogControlKind::PageControl:
        // WS_EX_CONTROLPARENT, here and on the sheets, lets the Tab key go down into the nested
        // windows; without it the controls on a page could not be reached by keyboard.
        return make(WS_EX_CONTROLPARENT, WC_TABCONTROLA, WS_CLIPSIBLINGS | WS_TABSTOP, "");
    case DialogControlKind::TabSheet:
        return CreateTabSheet(row, place.parent, id);
    case DialogControlKind::GroupBox:
        return make(0, "BUTTON", BS_GROUPBOX, row.caption);
    case DialogControlKind::Radio:
        return make(0, "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, row.caption);
    case DialogControlKind::Check:
        return make(0, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, row.caption);
    case DialogControlKind::Spin:
        return CreateSpinEdit(row, place, id);
    case DialogControlKind::Memo:
        return make(0, "EDIT", ES_MULTILINE | ES_READONLY | ES_WANTRETURN | WS_TABSTOP, "");
    case DialogControlKind::Button:
        return make(0, "BUTTON", ((row.look & DefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP,
                    row.caption);
    }
    return nullptr;
}

HWND TDistributeConfigForm::CreateTabSheet(const ControlRow& row, HWND tabs, HMENU id) {
    RECT area { 0, 0, 0, 0 };
    ::GetClientRect(tabs, &area);
    TabCtrl_AdjustRect(tabs, FALSE, &area);
    // Made without WS_VISIBLE, since ShowPage decides which sheet is seen. The area is
    // provisional, as no tab has been inserted yet; PlaceSheets sets the final one.
    HWND sheet = ::CreateWindowExA(WS_EX_CONTROLPARENT, SheetClassName, row.caption, WS_CHILD | WS_CLIPSIBLINGS,
                                   area.left, area.top, area.right - area.left, area.bottom - area.top, tabs, id,
                                   ::GetModuleHandleA(nullptr), nullptr);
    // These three vectors run in parallel. A sheet's index in them is its page number, which
    // follows the order of the table.
    m_sheets.push_back(sheet);
    m_sheetCaptions.emplace_back(row.caption);
    m_tabShown.push_back(true);
    return sheet;
}

// The edit and its arrows share the spin edit's place between them. Aligned by the arrows themselves, they
// would overlap the edit's border and end short of it; given their buddy, they take a width of their own,
// so they are placed after that.
HWND TDistributeConfigForm::CreateSpinEdit(const ControlRow& row, const ControlPlace& place, HMENU id) {
    HWND edit = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "10",
                                  WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP, 0, 0, 0, 0,
                                  place.parent, id, ::GetModuleHandleA(nullptr), nullptr);
    // The arrows write their position into the edit, without thousands separators, so that 1000
    // stays "1000". The range is set before the position because a position outside the current
    // range is cut to it. One handle is kept, so the table can hold one Spin row.
    m_spinButtons = ::CreateWindowExA(0, UPDOWN_CLASSA, nullptr,
                                      WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0,
                                      0, 0, place.parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ::SendMessageA(m_spinButtons, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    PlaceSpinEdit(row, place, edit);
    ::SendMessageA(m_spinButtons, UDM_SETRANGE32, IntervalMinimum, IntervalMaximum);
    ::SendMessageA(m_spinButtons, UDM_SETPOS32, 0, 10);
    return edit;
}

void TDistributeConfigForm::PlaceSpinEdit(const ControlRow& row, const ControlPlace& place, HWND edit) const {
    // The arrows get the width of a scroll bar at the dialog's scale and the edit gets the rest:
    // of a scaled width of 60, arrows of 17 leave 43.
    const int arrowsWidth = SystemMetricAtScale(SM_CXVSCROLL, m_dpi);
    ::MoveWindow(edit, place.left, place.top, Px(row.width) - arrowsWidth, Px(row.height), FALSE);
    ::MoveWindow(m_spinButtons, place.left + Px(row.width) - arrowsWidth, place.top, arrowsWidth, Px(row.height),
                 FALSE);
}

// The flags are independent and can be combined. GreyText comes after the links, so its colour
// wins where a row has both. Each change goes into the form's maps, where painting and FollowScale
// read it later.
void TDistributeConfigForm::ApplyLook(const ControlRow& row, HWND control) {
    if (row.look & TitleFont)
        UseFont(control, &TDistributeConfigForm::m_titleFont);
    if (row.look & WebLink)
        MakeLink(row.name);
    if (row.look & MakerLink) {
        UseFont(control, &TDistributeConfigForm::m_linkFont);
        ::SetWindowLongPtrA(control, GWL_STYLE, ::GetWindowLongPtrA(control, GWL_STYLE) | SS_NOTIFY);
        m_textColours[control] = GreyColour;
        // The hint does two jobs: it is the tooltip's text and the address that Command opens on a
        // click.
        SetHint(row.name, MakerWebsite);
    }
    if (row.look & AutoSized)
        SizeToText(control, FontOf(row));
    if (row.look & OpaqueBackground)
        m_opaque.insert(control);
    if (row.look & GreyText)
        m_textColours[control] = GreyColour;
    if (row.look & InitiallyChecked)
        SetChecked(row.name, true);
}

// The dialog went to a monitor of another scale: it is laid out anew in that monitor's pixels, where the system
// suggests.
void TDistributeConfigForm::FollowScale(UINT dpi, const RECT& suggested) {
    // Set first, because the fonts and each place computed below are scaled by it.
    m_dpi = dpi;
    MakeFonts();
    ::SetWindowPos(m_window, nullptr, suggested.left, suggested.top, Px(ConfigDialogWidth), Px(ConfigDialogHeight),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // MakeFonts has deleted the handles that the controls were using, so each gets its new one
    // before any text is measured.
    for (const auto& [control, font] : m_fontOf)
        ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(this->*font), FALSE);
    // In the table's order, so that a group box is in its place before what lies in it.
    for (const ControlRow& row : ConfigDialogControls) {
        // The picture has no window to move, and the sheets depend on the tab control's new size
        // and font, so PlaceSheets handles them after the loop.
        if (row.kind == DialogControlKind::Image || row.kind == DialogControlKind::TabSheet)
            continue;
        HWND control = m_controls.at(row.name);
        const ControlPlace place = PlaceOf(row);
        if (row.kind == DialogControlKind::Spin)
            PlaceSpinEdit(row, place, control);
        else
            ::MoveWindow(control, place.left, place.top, Px(row.width), Px(row.height), FALSE);
        if (row.look & AutoSized)
            SizeToText(control, FontOf(row));
    }
    PlaceSheets();
    // The loop has put the address back at its table place, so the gap has to be made again.
    KeepMakerLinkApart();
    ::InvalidateRect(m_window, nullptr, TRUE);
}

// The maker's address follows "- Powered by" with a space between, whatever the fonts' widths.
void TDistributeConfigForm::KeepMakerLinkApart() {
    HWND powered = Control("_Textpalundo");
    HWND maker = Control("_TextWebsite");
    // Both places are converted from screen to dialog coordinates. SetWindowPos expects those of
    // the parent, so the address has to be a direct child of the dialog.
    RECT poweredPlace {};
    RECT makerPlace {};
    ::GetWindowRect(powered, &poweredPlace);
    ::GetWindowRect(maker, &makerPlace);
    ::MapWindowPoints(HWND_DESKTOP, m_window, reinterpret_cast<POINT*>(&poweredPlace), 2);
    ::MapWindowPoints(HWND_DESKTOP, m_window, reinterpret_cast<POINT*>(&makerPlace), 2);
    HDC context = ::GetDC(powered);
    // The width of a space depends on the font, so the label's own font is asked for and selected.
    HGDIOBJ previous = ::SelectObject(context, reinterpret_cast<HFONT>(::SendMessageA(powered, WM_GETFONT, 0, 0)));
    SIZE space {};
    ::GetTextExtentPoint32A(context, " ", 1, &space);
    ::SelectObject(context, previous);
    ::ReleaseDC(powered, context);
    // The address is moved to the right if needed, never to the left: with the label ending at 200
    // and a space 4 wide, an address at 190 goes to 204 and one at 210 stays.
    const LONG left = poweredPlace.right + space.cx;
    if (makerPlace.left < left)
        ::SetWindowPos(maker, nullptr, left, makerPlace.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// An unknown name throws instead of giving a null handle, with which the Win32 calls would fail
// without notice.
HWND TDistributeConfigForm::Control(const std::string& name) const {
    auto found = m_controls.find(name);
    if (found == m_controls.end())
        throw std::runtime_error("The dialog has no control " + name);
    return found->second;
}

void TDistributeConfigForm::Show() {
    ::ShowWindow(m_window, SW_SHOW);
    ::SetForegroundWindow(m_window);
    m_rules.FormShow(m_readme, m_readmeMissing);
    ::SetFocus(Control("_BtnOK"));
}

// Tab and the arrow keys move between the controls, Enter presses OK (the read-me text takes it itself),
// and Esc does nothing: the dialog closes only through its buttons.
bool TDistributeConfigForm::PreTranslate(MSG& message) {
    if (m_closed)
        return false;
    // Taken out here, before IsDialogMessage can turn the key into an IDCANCEL command.
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE)
        return true;
    return ::IsDialogMessageA(m_window, &message) != FALSE;
}

bool TDistributeConfigForm::Checked(const std::string& control) const {
    return ::SendMessageA(Control(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TDistributeConfigForm::SetChecked(const std::string& control, bool checked) {
    HWND button = Control(control);
    // A radio button that is set clears the others of its box, as the dialog's toolkit does.
    if (checked && (::GetWindowLongPtrA(button, GWL_STYLE) & 0x0F) == BS_AUTORADIOBUTTON) {
        // BM_SETCHECK changes just the one button; clearing the others happens by itself only when
        // the user clicks. The low four bits of the style hold the button's type, so other kinds
        // of buttons are passed over.
        for (HWND sibling = ::GetWindow(::GetParent(button), GW_CHILD); sibling;
             sibling = ::GetWindow(sibling, GW_HWNDNEXT)) {
            if (sibling != button && (::GetWindowLongPtrA(sibling, GWL_STYLE) & 0x0F) == BS_AUTORADIOBUTTON)
                ::SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    ::SendMessageA(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TDistributeConfigForm::Enabled(const std::string& control) const {
    return ::IsWindowEnabled(Control(control)) != FALSE;
}

void TDistributeConfigForm::SetEnabled(const std::string& control, bool enabled) {
    ::EnableWindow(Control(control), enabled ? TRUE : FALSE);
}

bool TDistributeConfigForm::Visible(const std::string& control) const {
    // Reads the control's own style bit. IsWindowVisible would also say no while the control's
    // page or the dialog is hidden.
    return (::GetWindowLongPtrA(Control(control), GWL_STYLE) & WS_VISIBLE) != 0;
}

void TDistributeConfigForm::SetVisible(const std::string& control, bool visible) {
    ::ShowWindow(Control(control), visible ? SW_SHOW : SW_HIDE);
}

std::string TDistributeConfigForm::Caption(const std::string& control) const {
    return TextOf(Control(control));
}

// The dialog is repainted afterwards because a label with a transparent background does not wipe
// its old text; the picture has to be drawn over it. An auto-sized label is measured again first,
// or a longer caption would be cut off.
void TDistributeConfigForm::SetCaption(const std::string& control, const std::string& caption) {
    HWND window = Control(control);
    ::SetWindowTextA(window, caption.c_str());
    for (const ControlRow& row : ConfigDialogControls) {
        if (row.name == control && (row.look & AutoSized))
            SizeToText(window, FontOf(row));
    }
    ::InvalidateRect(m_window, nullptr, TRUE);
}

void TDistributeConfigForm::SetHint(const std::string& control, const std::string& hint) {
    HWND window = Control(control);
    // Stored first, because the tooltip's text pointer below refers to this copy and Command reads
    // the address from it.
    m_hints[window] = hint;
    TOOLINFOA tool {};
    tool.cbSize = sizeof tool;
    // The tool is identified by the control's handle, and the tooltip watches that control's mouse
    // messages itself, so the message loop has nothing to relay.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = const_cast<char*>(m_hints[window].c_str());
    ::SendMessageA(m_tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    // The old tool was removed just before, so a new hint replaces it instead of adding a second.
    // An empty hint leaves the control without a tooltip, though its entry in m_hints remains.
    if (!hint.empty())
        ::SendMessageA(m_tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

std::string TDistributeConfigForm::Hint(HWND control) const {
    auto found = m_hints.find(control);
    return found == m_hints.end() ? std::string() : found->second;
}

void TDistributeConfigForm::SetTop(const std::string& control, int top) {
    HWND window = Control(control);
    RECT place {};
    ::GetWindowRect(window, &place);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&place), 2);
    // Kept unscaled, as the table's values are, so that PlaceOf can scale it for whatever monitor
    // the dialog moves to.
    m_tops[control] = top;
    ::SetWindowPos(window, nullptr, place.left, Px(top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Makes a label look and act like a link: SS_NOTIFY lets it report clicks, and ColourLabel picks
// up the colour at the next painting. The address comes from SetHint; without a hint a click opens
// nothing.
void TDistributeConfigForm::MakeLink(const std::string& control) {
    HWND window = Control(control);
    UseFont(window, &TDistributeConfigForm::m_linkFont);
    ::SetWindowLongPtrA(window, GWL_STYLE, ::GetWindowLongPtrA(window, GWL_STYLE) | SS_NOTIFY);
    m_textColours[window] = LinkColour;
}

std::string TDistributeConfigForm::WindowCaption() const {
    return TextOf(m_window);
}

void TDistributeConfigForm::SetWindowCaption(const std::string& caption) {
    ::SetWindowTextA(m_window, caption.c_str());
}

int TDistributeConfigForm::IntervalValue() const {
    BOOL failed = FALSE;
    // The arrows read the number from their edit and set the flag when it is no valid number
    // within the range, such as an emptied field. The typed text is then interpreted and clamped
    // instead.
    const LRESULT value = ::SendMessageA(m_spinButtons, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed));
    if (!failed)
        return static_cast<int>(value);
    return ClampInterval(IntervalFromText(TextOf(Control("WebIntervalSpin"))));
}

void TDistributeConfigForm::SetIntervalValue(int value) {
    ::SendMessageA(m_spinButtons, UDM_SETPOS32, 0, value);
}

void TDistributeConfigForm::SetReadmeText(const std::string& text) {
    ::SetWindowTextA(Control("Memo1"), WithCarriageReturns(text).c_str());
}

bool TDistributeConfigForm::ReadmeEmpty() const {
    return ::GetWindowTextLengthA(Control("Memo1")) == 0;
}

void TDistributeConfigForm::RebuildTabs() {
    HWND tabs = Control("PageControl1");
    // A tab control cannot hide a single tab, so the row is emptied and filled again with the tabs
    // that are to be seen.
    TabCtrl_DeleteAllItems(tabs);
    int index = 0;
    for (size_t page = 0; page < m_sheets.size(); ++page) {
        if (!m_tabShown[page])
            continue;
        TCITEMA item {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = m_sheetCaptions[page].data();
        // Tab index and page number differ once a page is hidden: with page 1 of three left out,
        // page 2 has tab index 1. The page number travels with the tab so that ShowPage and
        // TabChosen can get back to it.
        item.lParam = static_cast<LPARAM>(page);
        ::SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
    }
    // Deleting the tabs also dropped the selection, so the active page is chosen again.
    ShowPage(m_activePage);
}

void TDistributeConfigForm::ShowPage(int page) {
    m_activePage = page;
    HWND tabs = Control("PageControl1");
    const int count = TabCtrl_GetItemCount(tabs);
    for (int index = 0; index < count; ++index) {
        TCITEMA item {};
        item.mask = TCIF_PARAM;
        TabCtrl_GetItem(tabs, index, &item);
        // Selecting by message sends no TCN_SELCHANGE, so this does not come back through
        // TabChosen.
        if (item.lParam == page)
            TabCtrl_SetCurSel(tabs, index);
    }
    // If the active page's tab is hidden, no sheet is shown until another page is chosen.
    for (size_t sheet = 0; sheet < m_sheets.size(); ++sheet)
        ::ShowWindow(m_sheets[sheet], static_cast<int>(sheet) == page && m_tabShown[sheet] ? SW_SHOW : SW_HIDE);
}

void TDistributeConfigForm::SetActivePage(int page) {
    ShowPage(page);
}

void TDistributeConfigForm::SetTabVisible(int page, bool visible) {
    // A page number that has no sheet is ignored.
    if (page < 0 || static_cast<size_t>(page) >= m_tabShown.size())
        return;
    m_tabShown[static_cast<size_t>(page)] = visible;
    RebuildTabs();
}

void TDistributeConfigForm::SetHintDelay(int milliseconds) {
    ::SendMessageA(m_tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, milliseconds);
}

void TDistributeConfigForm::ShowSaveProblem(const std::string& text) {
    ::MessageBoxA(m_window, text.c_str(), "Error", MB_OK | MB_ICONWARNING);
}

void TDistributeConfigForm::CloseDialog() {
    if (m_closed)
        return;
    // A second call returns above, so one quit message is posted. The window is hidden, not
    // destroyed, so its controls can still be read until the destructor runs.
    m_closed = true;
    ::ShowWindow(m_window, SW_HIDE);
    ::PostQuitMessage(0);
}

LRESULT TDistributeConfigForm::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case DM_GETDEFID:
        // IsDialogMessage asks this to learn which button Enter presses. The default window
        // procedure has no answer for it, so without this case Enter would not find the OK button.
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_DPICHANGED:
        FollowScale(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_NCHITTEST: {
        // The dialog is moved by dragging its picture: wherever no control lies.
        const LRESULT hit = ::DefWindowProcA(window, message, wParam, lParam);
        // Calling the client area a caption leaves the dragging to the system. Labels without
        // SS_NOTIFY let the hit test through, so the dialog can be dragged by them too.
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_ERASEBKGND:
        // The window class has no background brush, so the picture is painted in place of the
        // erasing, and 1 reports the background as done.
        PaintPicture(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_DRAWITEM:
        // CreateControl makes no other kind than shapes owner-drawn, so the sender is not checked.
        // Another owner-drawn kind would need a test here.
        DrawShape(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(ColourLabel(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_NOTIFY:
        TabChosen(*reinterpret_cast<const NMHDR*>(lParam));
        return 0;
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    // Answered without the default handling, which would destroy the window.
    case WM_CLOSE:
        return 0;
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

void TDistributeConfigForm::PaintPicture(HDC context) const {
    for (const FilledRectangle& part : ConfigDialogPicture) {
        // The right and bottom edges are scaled as positions, not as left plus a scaled width, so
        // that parts which touch in the table still touch after rounding.
        const RECT place { Px(part.left), Px(part.top), Px(part.left + part.width), Px(part.top + part.height) };
        HBRUSH brush = ::CreateSolidBrush(ToColorRef(part.colour));
        ::FillRect(context, &place, brush);
        ::DeleteObject(brush);
    }
    const RECT area { 0, 0, Px(ConfigDialogWidth), Px(ConfigDialogHeight) };
    // Drawn last, so that the frame lies over the parts of the picture at the edges.
    HBRUSH outline = ::CreateSolidBrush(ToColorRef(DialogOutlineColour));
    ::FrameRect(context, &area, outline);
    ::DeleteObject(outline);
}

// The shape is an outline only; what lies inside it is the dialog's picture.
void TDistributeConfigForm::DrawShape(const DRAWITEMSTRUCT& item) const {
    HBRUSH body = ::CreateSolidBrush(BodyColour);
    HBRUSH outline = ::CreateSolidBrush(ShapeColour);
    ::FillRect(item.hDC, &item.rcItem, body);
    ::FrameRect(item.hDC, &item.rcItem, outline);
    ::DeleteObject(body);
    ::DeleteObject(outline);
}

HBRUSH TDistributeConfigForm::ColourLabel(HDC context, HWND control) const {
    // A control without an entry gets black text.
    auto colour = m_textColours.find(control);
    ::SetTextColor(context, colour == m_textColours.end() ? RGB(0, 0, 0) : colour->second);
    // Direct children of the dialog lie on its picture; what sits on a sheet gets the sheet's
    // plain colour. A read-only edit asks through this message as well, so the read-me text is
    // coloured here too.
    if (::GetParent(control) != m_window) {
        ::SetBkColor(context, ::GetSysColor(COLOR_BTNFACE));
        return ::GetSysColorBrush(COLOR_BTNFACE);
    }
    // The labels on the picture show it through, but the one that is meant to hide what lies under it.
    ::SetBkColor(context, BodyColour);
    if (m_opaque.count(control)) {
        // Made once and kept: the system does not free a brush returned for this message, so a new
        // one per painting would pile up.
        static HBRUSH bodyBrush = ::CreateSolidBrush(BodyColour);
        return bodyBrush;
    }
    ::SetBkMode(context, TRANSPARENT);
    // The null brush paints nothing, which together with the transparent mode leaves the picture
    // visible behind the text.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void TDistributeConfigForm::TabChosen(const NMHDR& header) {
    // Other controls and other tab notifications arrive here too and are passed over.
    if (header.hwndFrom != Control("PageControl1") || header.code != TCN_SELCHANGE)
        return;
    TCITEMA item {};
    item.mask = TCIF_PARAM;
    TabCtrl_GetItem(header.hwndFrom, TabCtrl_GetCurSel(header.hwndFrom), &item);
    ShowPage(static_cast<int>(item.lParam));
}

void TDistributeConfigForm::Command(int id, int notification, HWND control) {
    // The ids are tested before the notifications. STN_CLICKED and BN_CLICKED are both 0, so the
    // code alone does not tell a label from a button; a control with an entry in m_hints is taken
    // for a link and does not reach the last branch.
    if (id == IDOK) {
        // Enter arrives here as well, through the default id that HandleMessage reports.
        m_rules.BtnOKClick(m_save);
    } else if (id == CancelButtonId) {
        m_rules.Button1Click();
    } else if (id == IDCANCEL) {
        // Esc and the window's close request leave the dialog open: only its buttons close it.
    } else if (notification == STN_CLICKED && control && m_hints.count(control)) {
        // Only addresses that a browser or a mail program opens are opened.
        if (auto address = LinkAddressOf(Hint(control)))
            ::ShellExecuteA(nullptr, "open", address->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    } else if (notification == BN_CLICKED) {
        // The table's flag says which box the rules want to hear about. An automatic check box has
        // already changed its state when this notification comes, so the rules see the new one.
        for (const ControlRow& row : ConfigDialogControls) {
            if ((row.look & ExitCheck) && control == Control(row.name))
                m_rules.ShowCursorCheckClick();
        }
    }
}

} // namespace websaver
