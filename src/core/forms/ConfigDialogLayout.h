#pragma once

// The configuration dialog's controls as its form lays them out: kinds, parents, captions, places and
// looks, for every front end to build the same dialog from.
namespace websaver {

enum class DialogControlKind { Image, Label, Shape, PageControl, TabSheet, GroupBox, Radio, Check, Spin, Memo, Button };

// How a control looks and acts beyond its kind; the flags combine.
enum ControlLook : unsigned {
    Plain = 0,
    // Takes the size of its text.
    AutoSized = 1 << 0,
    RightAligned = 1 << 1,
    // Blue and underlined with the hand cursor; a click opens the address in its hint.
    WebLink = 1 << 2,
    // Grey and underlined with the hand cursor, the maker's site in its hint.
    MakerLink = 1 << 3,
    GreyText = 1 << 4,
    OpaqueBackground = 1 << 5,
    TitleFont = 1 << 6,
    InitiallyChecked = 1 << 7,
    // Enter presses it; every other button leaves Enter alone.
    DefaultButton = 1 << 8,
    // One of the exit conditions, whose clicks the enabling rule follows.
    ExitCheck = 1 << 9,
};

struct RgbColour {
    unsigned char red, green, blue;
};

// The dialog's size, which is that of its picture.
inline constexpr int ConfigDialogWidth = 442;
inline constexpr int ConfigDialogHeight = 342;

inline constexpr RgbColour DialogBodyColour { 212, 212, 212 };
inline constexpr RgbColour DialogFrameColour { 72, 72, 72 };
inline constexpr RgbColour DialogLinkColour { 55, 55, 255 };
inline constexpr RgbColour DialogGreyTextColour { 128, 128, 128 };
inline constexpr RgbColour DialogShapeColour { 64, 128, 128 };
inline constexpr RgbColour DialogOutlineColour { 143, 143, 143 };

struct FilledRectangle {
    int left, top, width, height;
    RgbColour colour;
};

// The picture that the dialog draws itself, painted in this order: a light body, a dark title strip with a
// small box at its left end, a dark band down the left edge; then a one-pixel outline around it all in
// DialogOutlineColour.
inline constexpr FilledRectangle ConfigDialogPicture[] = {
    { 0, 0, ConfigDialogWidth, ConfigDialogHeight, DialogBodyColour },
    { 0, 0, ConfigDialogWidth, 26, DialogFrameColour },
    { 0, 0, 22, ConfigDialogHeight, DialogFrameColour },
    { 6, 6, 14, 14, { 150, 150, 150 } },
};

// The dialog's controls in creation order, with their parent, caption, place and look.
struct ControlRow {
    const char* name;
    DialogControlKind kind;
    const char* parent;
    const char* caption;
    int left, top, width, height;
    unsigned look { Plain };
};

inline constexpr ControlRow ConfigDialogControls[] = {
    { "Image1", DialogControlKind::Image, "", "", 0, 0, ConfigDialogWidth, ConfigDialogHeight },
    { "AuthorLabel", DialogControlKind::Label, "", "", 272, 48, 144, 13, RightAligned },
    { "WebsiteLabel", DialogControlKind::Label, "", "", 140, 63, 276, 13, RightAligned | WebLink },
    { "title_label", DialogControlKind::Label, "", "", 40, 36, 228, 26, AutoSized | TitleFont },
    { "CaptionLabel", DialogControlKind::Label, "", "Palundo Web Screensaver Properties", 44, 8, 167, 13, AutoSized },
    { "_Textpalundo", DialogControlKind::Label, "", "- Powered by", 33, 308, 62, 13,
      AutoSized | GreyText | OpaqueBackground },
    { "_TextWebsite", DialogControlKind::Label, "", "websaver.example.org", 98, 308, 75, 13, AutoSized | MakerLink },
    { "Shape1", DialogControlKind::Shape, "", "", 30, 33, 396, 51 },
    { "PageControl1", DialogControlKind::PageControl, "", "", 29, 95, 397, 201 },
    { "TabSheet1", DialogControlKind::TabSheet, "PageControl1", "Options", 0, 0, 0, 0 },
    { "Label21", DialogControlKind::Label, "TabSheet1", "Page Display Interval (secs):", 177, 113, 134, 13, AutoSized },
    { "FlatGroupBox17", DialogControlKind::GroupBox, "TabSheet1", "Display Sequence", 268, 11, 107, 86 },
    { "WebNormalizeRadio", DialogControlKind::Radio, "FlatGroupBox17", "Normalize", 17, 26, 73, 17, InitiallyChecked },
    { "WebShuffleRadio", DialogControlKind::Radio, "FlatGroupBox17", "Shuffle", 17, 50, 57, 17 },
    { "FlatGroupBox16", DialogControlKind::GroupBox, "TabSheet1", "Page Actions", 14, 11, 241, 86 },
    { "WebOfflineCheck", DialogControlKind::Check, "FlatGroupBox16", "Force Offline", 16, 27, 133, 17 },
    { "WebHideScrollBarCheck", DialogControlKind::Check, "FlatGroupBox16", "Hide Scrollbar", 16, 54, 133, 17,
      InitiallyChecked },
    { "WebFlatBorderCheck", DialogControlKind::Check, "FlatGroupBox16", "Flat Border", 116, 26, 99, 17,
      InitiallyChecked },
    { "WebStopPopupCheck", DialogControlKind::Check, "FlatGroupBox16", "Stop Popup Window", 116, 53, 121, 17,
      InitiallyChecked },
    { "WebIntervalSpin", DialogControlKind::Spin, "TabSheet1", "", 319, 111, 53, 20 },
    { "WebStatusCheck", DialogControlKind::Check, "TabSheet1", "Show Explorer Status Bar", 22, 111, 145, 17,
      InitiallyChecked },
    { "PlayMusicCheck", DialogControlKind::Check, "TabSheet1", "Play background music", 22, 131, 149, 17,
      InitiallyChecked },
    { "TabSheet4", DialogControlKind::TabSheet, "PageControl1", "Exit Conditions", 0, 0, 0, 0 },
    { "FlatGroupBox6", DialogControlKind::GroupBox, "TabSheet4", "Saver Exit Conditions", 18, 11, 255, 96 },
    { "MouseMoveCheck", DialogControlKind::Check, "FlatGroupBox6", "Mouse Move Event", 20, 21, 181, 17, ExitCheck },
    { "MousePressCheck", DialogControlKind::Check, "FlatGroupBox6", "Mouse Button Press", 20, 45, 173, 17, ExitCheck },
    { "KeyboardCheck", DialogControlKind::Check, "FlatGroupBox6", "Keyboard Button Press", 20, 69, 173, 17, ExitCheck },
    { "ShowCursorCheck", DialogControlKind::Check, "TabSheet4", "Show mouse cursor && Ignore mouse events", 30, 115,
      257, 17, ExitCheck },
    { "EscKeyCheck", DialogControlKind::Check, "TabSheet4", "Exit only when press ESC key ", 30, 136, 257, 17,
      ExitCheck },
    { "TabSheet2", DialogControlKind::TabSheet, "PageControl1", "Readme", 0, 0, 0, 0 },
    { "Memo1", DialogControlKind::Memo, "TabSheet2", "", 0, 0, 389, 173 },
    { "_BtnOK", DialogControlKind::Button, "", "&OK", 265, 305, 73, 25, DefaultButton },
    { "Button1", DialogControlKind::Button, "", "&Cancel", 349, 305, 73, 25 },
};

} // namespace websaver
