// The configuration dialog's Win32 controls against the dialog's table: class, parent, caption, place,
// size and check state, the window's caption and the read-me in the memo.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <string>

#include "core/settings/SaverSetting.h"
#include "support/ExpectedDialogControls.h"
#include "support/WindowText.h"
#include "win32/forms/WebConfigFormP.h"

using namespace websaver;

namespace {

using support::ExpectedControl;
using support::ExpectedDialogControls;
using support::ExpectedKind;

// The Win32 class of each kind; the picture is drawn by the dialog itself, and the spin edit is an edit
// with arrows, checked on its own below.
const char* Win32ClassOf(ExpectedKind kind) {
    // There is no default label: the two kinds without a class to compare break out to the nullptr
    // below, which callers take as "skip this entry" and must test for before using the result.
    switch (kind) {
    case ExpectedKind::Label:
        return "Static";
    case ExpectedKind::Tabs:
        return "SysTabControl32";
    case ExpectedKind::Group:
    case ExpectedKind::Radio:
    case ExpectedKind::Check:
    case ExpectedKind::Button:
        return "Button";
    case ExpectedKind::Memo:
        return "Edit";
    case ExpectedKind::Picture:
    case ExpectedKind::Spin:
        break;
    }
    return nullptr;
}

std::string ClassOf(HWND window) {
    // The buffer starts zeroed, so a null window gives an empty string, which matches no class
    // name.
    char name[64] {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

// The control's rectangle in the coordinates of its parent's client area.
RECT PlaceIn(HWND control, HWND parent) {
    // A RECT is laid out as two POINTs, so one mapping call converts both corners; its null source
    // window stands for screen coordinates, which is what GetWindowRect returns.
    RECT place {};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// GoogleTest builds a new fixture for each test, so settings changed in one test do not reach the
// next.
class ConfigDialogTest : public ::testing::Test {
protected:
    ConfigDialogTest() {
        ApplySettingDefaults(settings, "C:\\");
        settings.ScrName = "Deep Blue";
    }

    TSaverSetting settings;
};

// Every control at its place in the dialog's pixels at the scale given (96 dots per inch at 100 %).
void ExpectTheTablesLayout(const TDistributeConfigForm& dialog, int dpi) {
    // MulDiv rounds to the nearest pixel, halves upwards: at 144 dpi 442 becomes 663, and 319
    // becomes 479 from 478.5, where plain integer division would give 478.
    const auto px = [dpi](int pixels) { return ::MulDiv(pixels, dpi, 96); };
    RECT client {};
    ::GetClientRect(dialog.Window(), &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    EXPECT_EQ(client.right, px(442));
    EXPECT_EQ(client.bottom, px(342));
    for (const ExpectedControl& expected : ExpectedDialogControls) {
        const char* windowClass = Win32ClassOf(expected.kind);
        if (!windowClass)
            continue;
        SCOPED_TRACE(expected.name);
        HWND control = dialog.Control(expected.name);
        // A failed ASSERT returns from this function only, and the calling test goes on; it also
        // requires the function to return void.
        ASSERT_NE(control, nullptr);
        // Windows ignores case in class names, so "Static" and "STATIC" must count as equal.
        EXPECT_STRCASEEQ(ClassOf(control).c_str(), windowClass);
        // An empty parent name stands for the dialog itself; left and top in the table count from
        // that parent's client area.
        HWND parent = *expected.parent ? dialog.Control(expected.parent) : dialog.Window();
        ASSERT_NE(parent, nullptr);
        const RECT place = PlaceIn(control, parent);
        // The maker's address may stand further right, to keep a space after "- Powered by".
        if (std::string(expected.name) == "_TextWebsite")
            EXPECT_GE(place.left, px(expected.left));
        else
            EXPECT_EQ(place.left, px(expected.left));
        EXPECT_EQ(place.top, px(expected.top));
        // An entry without a positive width has only its position checked.
        if (expected.width > 0) {
            EXPECT_EQ(place.right - place.left, px(expected.width));
            EXPECT_EQ(place.bottom - place.top, px(expected.height));
        }
    }
    // Both labels are mapped to the dialog's client area, so their edges compare whatever their
    // parents are. The gap of 2 is in real pixels at either scale.
    const RECT powered = PlaceIn(dialog.Control("_Textpalundo"), dialog.Window());
    const RECT maker = PlaceIn(dialog.Control("_TextWebsite"), dialog.Window());
    EXPECT_GE(maker.left - powered.right, 2) << "\"- Powered by\" runs into the maker's address";

    // The interval's edit and its arrows together take the spin edit's place.
    HWND edit = dialog.Control("WebIntervalSpin");
    // The arrows are a sibling of the edit, not its child. The search returns the first up-down
    // control under that parent, and the buddy check ties it to this edit.
    HWND arrows = ::FindWindowExA(::GetParent(edit), nullptr, UPDOWN_CLASSA, nullptr);
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageA(arrows, UDM_GETBUDDY, 0, 0)), edit);
    RECT editPlace = PlaceIn(edit, dialog.Control("TabSheet1"));
    RECT arrowsPlace = PlaceIn(arrows, dialog.Control("TabSheet1"));
    RECT both {};
    ::UnionRect(&both, &editPlace, &arrowsPlace);
    EXPECT_EQ(both.left, px(319));
    EXPECT_EQ(both.top, px(111));
    // The width is scaled by itself, not taken between scaled edges: at 150 % 319 becomes 479 and
    // 53 becomes 80, so the right edge is 559, while scaling 372 would give 558.
    EXPECT_EQ(both.right - both.left, px(53));
    EXPECT_EQ(both.bottom - both.top, px(20));
}

} // namespace

// As made, before the settings are shown in it; and laid out anew when it goes to a monitor of 150 %.
TEST_F(ConfigDialogTest, ControlsFollowTheDialogsTable) {
    TDistributeConfigForm dialog(settings, std::nullopt,
                                 [](const TSaverSetting&) { return std::optional<std::string>(); });
    // WS_CAPTION combines WS_BORDER and WS_DLGFRAME, so either bit alone fails this too.
    EXPECT_FALSE(::GetWindowLongA(dialog.Window(), GWL_STYLE) & WS_CAPTION) << "the dialog draws its own frame";
    for (const ExpectedControl& expected : ExpectedDialogControls) {
        if (!Win32ClassOf(expected.kind))
            continue;
        SCOPED_TRACE(expected.name);
        HWND control = dialog.Control(expected.name);
        if (*expected.caption) {
            EXPECT_EQ(support::WindowText(control), expected.caption);
        }
        // These low style bits mean a button type only for the Button class; other classes use
        // them differently, hence the class test beside it.
        const LONG style = ::GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
        if (ClassOf(control) == "Button" && (style == BS_AUTOCHECKBOX || style == BS_AUTORADIOBUTTON)) {
            EXPECT_EQ(::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED, expected.checked);
        }
    }
    {
        SCOPED_TRACE("at 100 %");
        ExpectTheTablesLayout(dialog, 96);
    }
    // The suggested size is the 442 by 342 client area at 150 %: 663 by 513.
    RECT suggested { 40, 30, 40 + 663, 30 + 513 };
    ::SendMessageA(dialog.Window(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    {
        SCOPED_TRACE("at 150 %");
        ExpectTheTablesLayout(dialog, 144);
    }
    RECT window {};
    ::GetWindowRect(dialog.Window(), &window);
    EXPECT_EQ(window.left, 40) << "where the system suggests";
    EXPECT_EQ(window.top, 30);

    HWND pages = dialog.Control("PageControl1");
    // The count is asserted first because the loop below reads exactly three tabs.
    ASSERT_EQ(TabCtrl_GetItemCount(pages), 3);
    const char* tabs[] = { "Options", "Exit Conditions", "Readme" };
    for (int index = 0; index < 3; ++index) {
        char text[64] {};
        TCITEMA item {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        TabCtrl_GetItem(pages, index, &item);
        EXPECT_STREQ(text, tabs[index]);
    }
}

TEST_F(ConfigDialogTest, TheCaptionNamesTheSaverAndTheControlsShowItsSettings) {
    // The settings change before the dialog is built, so it cannot have read the old values.
    settings.WebRandom = true;
    settings.WebInterval = 25;
    settings.MouseMove = true;
    settings.KeyboardPress = false;
    TDistributeConfigForm dialog(settings, std::nullopt,
                                 [](const TSaverSetting&) { return std::optional<std::string>(); });
    dialog.Show();
    EXPECT_EQ(support::WindowText(dialog.Window()), "Web Saver Setting - Deep Blue");
    // Both radio buttons are checked, since one being on does not prove that the other went off.
    EXPECT_TRUE(dialog.Checked("WebShuffleRadio"));
    EXPECT_FALSE(dialog.Checked("WebNormalizeRadio"));
    EXPECT_EQ(support::WindowText(dialog.Control("WebIntervalSpin")), "25");
    EXPECT_TRUE(dialog.Checked("MouseMoveCheck"));
    EXPECT_FALSE(dialog.Checked("KeyboardCheck"));
}

TEST_F(ConfigDialogTest, TheReadmeShowsInTheMemoWithWindowsLineBreaks) {
    // A multi-line edit control breaks lines at CR LF, so each LF must gain a CR, the last one
    // included.
    TDistributeConfigForm dialog(settings, std::string("Deep Blue\nA saver of the sea.\n"),
                                 [](const TSaverSetting&) { return std::optional<std::string>(); });
    dialog.Show();
    EXPECT_EQ(support::WindowText(dialog.Control("Memo1")), "Deep Blue\r\nA saver of the sea.\r\n");
}
