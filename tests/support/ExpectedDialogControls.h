/*
 * A constant table of the dialog's controls, one row each, tied into a tree by parent names. Rows
 * hold plain literals and no toolkit types, so tests of different front ends can walk the same
 * data and look up their own controls by name.
 */
#pragma once

// The configuration dialog as its users know it, which the tests of both front ends check their dialog
// against: each control's parent, caption, place and size, and whether it starts checked.
namespace websaver::support {

enum class ExpectedKind { Picture, Label, Tabs, Group, Radio, Check, Spin, Memo, Button };

// Rows are filled by position, so the order of these fields must match the table; swapping two
// integers would still compile.
struct ExpectedControl {
    // Also the key that other rows use as their parent, so renaming a group means changing its
    // children too.
    const char* name;
    ExpectedKind kind;
    // "" for the dialog itself.
    const char* parent;
    // Raw text with its ampersands: by the usual convention "&OK" marks O as the access key and
    // "&&" shows a single ampersand.
    const char* caption;
    // Left and top count from the parent's corner: WebStopPopupCheck at 116 with width 121 ends at
    // 237, inside the 241 of FlatGroupBox16. Rows with width 0 have height 0 as well.
    int left, top, width, height; // width 0: sized by its text
    // Only radio and check rows set this; for other kinds it is false.
    bool checked;
};

// Groups come before the controls inside them. The TabSheet parents have no rows of their own, so
// a lookup of a parent in this table must allow for a miss.
inline constexpr ExpectedControl ExpectedDialogControls[] = {
    { "Image1", ExpectedKind::Picture, "", "", 0, 0, 442, 342, false },
    { "AuthorLabel", ExpectedKind::Label, "", "", 272, 48, 144, 13, false },
    { "WebsiteLabel", ExpectedKind::Label, "", "", 140, 63, 276, 13, false },
    { "title_label", ExpectedKind::Label, "", "", 40, 36, 0, 0, false },
    { "CaptionLabel", ExpectedKind::Label, "", "Palundo Web Screensaver Properties", 44, 8, 0, 0, false },
    { "_Textpalundo", ExpectedKind::Label, "", "- Powered by", 33, 308, 0, 0, false },
    { "_TextWebsite", ExpectedKind::Label, "", "websaver.example.org", 98, 308, 0, 0, false },
    { "PageControl1", ExpectedKind::Tabs, "", "", 29, 95, 397, 201, false },
    { "Label21", ExpectedKind::Label, "TabSheet1", "Page Display Interval (secs):", 177, 113, 0, 0, false },
    { "FlatGroupBox17", ExpectedKind::Group, "TabSheet1", "Display Sequence", 268, 11, 107, 86, false },
    { "WebNormalizeRadio", ExpectedKind::Radio, "FlatGroupBox17", "Normalize", 17, 26, 73, 17, true },
    { "WebShuffleRadio", ExpectedKind::Radio, "FlatGroupBox17", "Shuffle", 17, 50, 57, 17, false },
    { "FlatGroupBox16", ExpectedKind::Group, "TabSheet1", "Page Actions", 14, 11, 241, 86, false },
    { "WebOfflineCheck", ExpectedKind::Check, "FlatGroupBox16", "Force Offline", 16, 27, 133, 17, false },
    { "WebHideScrollBarCheck", ExpectedKind::Check, "FlatGroupBox16", "Hide Scrollbar", 16, 54, 133, 17, true },
    { "WebFlatBorderCheck", ExpectedKind::Check, "FlatGroupBox16", "Flat Border", 116, 26, 99, 17, true },
    { "WebStopPopupCheck", ExpectedKind::Check, "FlatGroupBox16", "Stop Popup Window", 116, 53, 121, 17, true },
    { "WebIntervalSpin", ExpectedKind::Spin, "TabSheet1", "", 319, 111, 53, 20, false },
    { "WebStatusCheck", ExpectedKind::Check, "TabSheet1", "Show Explorer Status Bar", 22, 111, 145, 17, true },
    { "PlayMusicCheck", ExpectedKind::Check, "TabSheet1", "Play background music", 22, 131, 149, 17, true },
    { "FlatGroupBox6", ExpectedKind::Group, "TabSheet4", "Saver Exit Conditions", 18, 11, 255, 96, false },
    { "MouseMoveCheck", ExpectedKind::Check, "FlatGroupBox6", "Mouse Move Event", 20, 21, 181, 17, false },
    { "MousePressCheck", ExpectedKind::Check, "FlatGroupBox6", "Mouse Button Press", 20, 45, 173, 17, false },
    { "KeyboardCheck", ExpectedKind::Check, "FlatGroupBox6", "Keyboard Button Press", 20, 69, 173, 17, false },
    { "ShowCursorCheck", ExpectedKind::Check, "TabSheet4", "Show mouse cursor && Ignore mouse events", 30, 115, 257, 17,
      false },
    { "EscKeyCheck", ExpectedKind::Check, "TabSheet4", "Exit only when press ESC key ", 30, 136, 257, 17, false },
    { "Memo1", ExpectedKind::Memo, "TabSheet2", "", 0, 0, 389, 173, false },
    { "_BtnOK", ExpectedKind::Button, "", "&OK", 265, 305, 73, 25, false },
    { "Button1", ExpectedKind::Button, "", "&Cancel", 349, 305, 73, 25, false },
};

} // namespace websaver::support
