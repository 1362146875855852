// The configuration dialog's Win32 controls against the dialog's table: class, parent, caption, place,
// size and check state, the window's caption and the read-me in the memo.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <string>

#include "core/settings/SaverSetting.h"
#include "win32/forms/ConfigDialog.h"

using namespace websaver;

namespace {

// One row of the dialog's table. The name is the key for ConfigDialog::Control, an empty parent
// means the dialog itself, and an empty caption is not compared. The checked state counts for
// check boxes and radio buttons only.
struct ExpectedControl {
    const char* name;
    const char* windowClass;
    const char* parent;
    const char* caption;
    int left, top, width, height; // width 0: sized by its text
    bool checked;
};

// Places count from the parent's client area, not from the dialog's. Group boxes are of the class
// "Button" too. The doubled "&&" is the window's raw text, which Windows draws as a single "&".
const ExpectedControl DialogControls[] = {
    { "AuthorLabel", "Static", "", "", 272, 48, 144, 13, false },
    { "WebsiteLabel", "Static", "", "", 140, 63, 276, 13, false },
    { "title_label", "Static", "", "", 40, 36, 0, 0, false },
    { "CaptionLabel", "Static", "", "Palundo Web Screensaver Properties", 44, 8, 0, 0, false },
    { "_Textpalundo", "Static", "", "- Powered by", 33, 308, 0, 0, false },
    { "_TextWebsite", "Static", "", "websaver.example.org", 98, 308, 0, 0, false },
    { "PageControl1", "SysTabControl32", "", "", 29, 95, 397, 201, false },
    { "Label21", "Static", "TabSheet1", "Page Display Interval (secs):", 177, 113, 0, 0, false },
    { "FlatGroupBox17", "Button", "TabSheet1", "Display Sequence", 268, 11, 107, 86, false },
    { "WebNormalizeRadio", "Button", "FlatGroupBox17", "Normalize", 17, 26, 73, 17, true },
    { "WebShuffleRadio", "Button", "FlatGroupBox17", "Shuffle", 17, 50, 57, 17, false },
    { "FlatGroupBox16", "Button", "TabSheet1", "Page Actions", 14, 11, 241, 86, false },
    { "WebOfflineCheck", "Button", "FlatGroupBox16", "Force Offline", 16, 27, 133, 17, false },
    { "WebHideScrollBarCheck", "Button", "FlatGroupBox16", "Hide Scrollbar", 16, 54, 133, 17, true },
    { "WebFlatBorderCheck", "Button", "FlatGroupBox16", "Flat Border", 116, 26, 99, 17, true },
    { "WebStopPopupCheck", "Button", "FlatGroupBox16", "Stop Popup Window", 116, 53, 121, 17, true },
    { "WebStatusCheck", "Button", "TabSheet1", "Show Explorer Status Bar", 22, 111, 145, 17, true },
    { "PlayMusicCheck", "Button", "TabSheet1", "Play background music", 22, 131, 149, 17, true },
    { "FlatGroupBox6", "Button", "TabSheet4", "", 18, 11, 255, 96, false },
    { "MouseMoveCheck", "Button", "FlatGroupBox6", "Mouse Move Event", 20, 21, 181, 17, false },
    { "MousePressCheck", "Button", "FlatGroupBox6", "Mouse Button Press", 20, 45, 173, 17, false },
    { "KeyboardCheck", "Button", "FlatGroupBox6", "Keyboard Button Press", 20, 69, 173, 17, false },
    { "ShowCursorCheck", "Button", "TabSheet4", "Show mouse cursor && Ignore mouse events", 30, 115, 257, 17, false },
    { "EscKeyCheck", "Button", "TabSheet4", "Exit only when press ESC key ", 30, 136, 257, 17, false },
    { "Memo1", "Edit", "TabSheet2", "", 0, 0, 389, 173, false },
    { "_BtnOK", "Button", "", "&OK", 265, 305, 73, 25, false },
    { "Button1", "Button", "", "&Cancel", 349, 305, 73, 25, false },
};

// Holds up to 511 characters and cuts off the rest, so the texts compared here must stay shorter.
std::string TextOf(HWND window) {
    char text[512] {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

// The control's rectangle in the coordinates of its parent's client area.
RECT PlaceIn(HWND control, HWND parent) {
    // The rectangle comes in screen coordinates. It is mapped as two points, its top left and its
    // bottom right corner, which is why the count is 2.
    RECT place {};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

class ConfigDialogTest : public ::testing::Test {
protected:
    // The name is set after the defaults, so that they cannot replace it. A test may change the
    // settings further, but has to do so before it makes its dialog.
    ConfigDialogTest() {
        ApplySettingDefaults(settings, "C:\\");
        settings.ScrName = "Deep Blue";
    }

    TSaverSetting settings;
};

} // namespace

// As made, before the settings are shown in it.
TEST_F(ConfigDialogTest, ControlsFollowTheDialogsTable) {
    ConfigDialog dialog(settings, std::nullopt, [](const TSaverSetting&) { return std::optional<std::string>(); });
    RECT client {};
    ::GetClientRect(dialog.Window(), &client);
    // A client area starts at 0, 0, so right and bottom are its width and height.
    EXPECT_EQ(client.right, 442);
    EXPECT_EQ(client.bottom, 342);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME; neither of them may be set.
    EXPECT_FALSE(::GetWindowLongA(dialog.Window(), GWL_STYLE) & WS_CAPTION) << "the dialog draws its own frame";

    for (const ExpectedControl& expected : DialogControls) {
        SCOPED_TRACE(expected.name);
        HWND control = dialog.Control(expected.name);
        // A missing control ends the test here, since the later calls would have no window to ask.
        ASSERT_NE(control, nullptr);
        // Windows does not tell class names apart by case, so neither does the comparison.
        EXPECT_STRCASEEQ(ClassOf(control).c_str(), expected.windowClass);
        HWND parent = *expected.parent ? dialog.Control(expected.parent) : dialog.Window();
        ASSERT_NE(parent, nullptr);
        const RECT place = PlaceIn(control, parent);
        // The maker's address may stand further right, to keep a space after "- Powered by".
        if (std::string(expected.name) == "_TextWebsite")
            EXPECT_GE(place.left, expected.left);
        else
            EXPECT_EQ(place.left, expected.left);
        EXPECT_EQ(place.top, expected.top);
        // Rows of width 0 are as large as their text and font make them, so only their place is
        // compared.
        if (expected.width > 0) {
            EXPECT_EQ(place.right - place.left, expected.width);
            EXPECT_EQ(place.bottom - place.top, expected.height);
        }
        if (*expected.caption) {
            EXPECT_EQ(TextOf(control), expected.caption);
        }
        // The low style bits mean something else in other classes: 3 is BS_AUTOCHECKBOX for a
        // button but SS_ICON for a static. The class is therefore checked along with the style,
        // which also leaves out group boxes and push buttons.
        const LONG style = ::GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
        if (ClassOf(control) == "Button" && (style == BS_AUTOCHECKBOX || style == BS_AUTORADIOBUTTON)) {
            EXPECT_EQ(::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED, expected.checked);
        }
    }

    const RECT powered = PlaceIn(dialog.Control("_Textpalundo"), dialog.Window());
    const RECT maker = PlaceIn(dialog.Control("_TextWebsite"), dialog.Window());
    // The label's width depends on the font. It starts at 33, so with the address at 98 it may be
    // 63 wide at most; a wider one needs the address moved to the right.
    EXPECT_GE(maker.left - powered.right, 2) << "\"- Powered by\" runs into the maker's address";

    // The interval's edit and its arrows together take the spin edit's place.
    HWND edit = dialog.Control("WebIntervalSpin");
    // This finds the first up-down control beside the edit; the buddy asked for below proves that
    // it belongs to this edit.
    HWND arrows = ::FindWindowExA(::GetParent(edit), nullptr, UPDOWN_CLASSA, nullptr);
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageA(arrows, UDM_GETBUDDY, 0, 0)), edit);
    RECT editPlace = PlaceIn(edit, dialog.Control("TabSheet1"));
    RECT arrowsPlace = PlaceIn(arrows, dialog.Control("TabSheet1"));
    // The union spans both windows, so the test holds however the 53 units of width, from 319 to
    // 372, are shared between them.
    RECT both {};
    ::UnionRect(&both, &editPlace, &arrowsPlace);
    EXPECT_EQ(both.left, 319);
    EXPECT_EQ(both.top, 111);
    EXPECT_EQ(both.right - both.left, 53);
    EXPECT_EQ(both.bottom - both.top, 20);

    HWND pages = dialog.Control("PageControl1");
    ASSERT_EQ(TabCtrl_GetItemCount(pages), 3);
    const char* tabs[] = { "Options", "Exit Conditions", "Readme" };
    for (int index = 0; index < 3; ++index) {
        char text[64] {};
        // The tab control copies the caption into the buffer given here. The buffer starts zeroed,
        // so a failed call shows up as an empty caption.
        TCITEMA item {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        TabCtrl_GetItem(pages, index, &item);
        EXPECT_STREQ(text, tabs[index]);
    }
}

TEST_F(ConfigDialogTest, TheCaptionNamesTheSaverAndTheControlsShowItsSettings) {
    // The table above has the shuffle button and the mouse move box unchecked in a new dialog, so
    // finding them checked proves that the values came from these settings.
    settings.WebRandom = true;
    settings.WebInterval = 25;
    settings.MouseMove = true;
    settings.KeyboardPress = false;
    ConfigDialog dialog(settings, std::nullopt, [](const TSaverSetting&) { return std::optional<std::string>(); });
    // The settings reach the controls when the dialog is shown, so the checks have to come after
    // this call.
    dialog.Show();
    EXPECT_EQ(TextOf(dialog.Window()), "Web Saver Setting - Deep Blue");
    EXPECT_TRUE(dialog.Checked("WebShuffleRadio"));
    EXPECT_FALSE(dialog.Checked("WebNormalizeRadio"));
    EXPECT_EQ(TextOf(dialog.Control("WebIntervalSpin")), "25");
    EXPECT_TRUE(dialog.Checked("MouseMoveCheck"));
    EXPECT_FALSE(dialog.Checked("KeyboardCheck"));
}

TEST_F(ConfigDialogTest, TheReadmeShowsInTheMemoWithWindowsLineBreaks) {
    // The read-me goes in with bare line feeds. An edit control breaks lines at a carriage return
    // and line feed pair, so each "\n" has to come out as "\r\n".
    ConfigDialog dialog(settings, std::string("Deep Blue\nA saver of the sea.\n"),
                        [](const TSaverSetting&) { return std::optional<std::string>(); });
    dialog.Show();
    EXPECT_EQ(TextOf(dialog.Control("Memo1")), "Deep Blue\r\nA saver of the sea.\r\n");
}
