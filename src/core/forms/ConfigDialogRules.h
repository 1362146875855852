#pragma once

#include <optional>
#include <string>

#include "core/forms/DialogView.h"
#include "core/settings/SaverSetting.h"

namespace websaver {

constexpr int IntervalMinimum = 1;
constexpr int IntervalMaximum = 10000;

// The dialog's rules, over its view: filling it from the settings, the enabling rule of the exit checks,
// the tab rule, the label rules, OK and Cancel.
class ConfigDialogRules {
public:
    ConfigDialogRules(DialogView& view, TSaverSetting& settings) : m_view(view), m_settings(settings) {}

    // readme: the text of the installation's readme.txt, when it exists; readmeMissing: what the Readme tab
    // says when there is none and the tab shows.
    void FormShow(const std::optional<std::string>& readme, const std::string& readmeMissing = {});
    void ShowCursorCheckClick();
    // Copies the controls into the settings, saves them through `save`, and closes. A save that fails says
    // so, with the file and the reason that `save` gives, before the dialog closes: the user would otherwise
    // believe the changes kept.
    template <typename Save> void BtnOKClick(Save save) {
        CopyControlsToSettings();
        if (const std::optional<std::string> problem = save(m_settings))
            m_view.ShowSaveProblem("The settings were not saved. " + *problem);
        m_view.CloseDialog();
    }
    void Button1Click() { m_view.CloseDialog(); }

    void CopyControlsToSettings();

private:
    void ApplyTabRule();
    void ApplyLabelRules();

    DialogView& m_view;
    TSaverSetting& m_settings;
};

// The web address as the dialog shows it: without "http://" in any letter case, at most 100 characters.
std::string WebsiteCaption(const std::string& website);
// What a click on a link label opens for the label's hint: web and mail addresses only, so that a settings
// file cannot make the dialog start a program or open a local file. A web address written without its
// scheme ("www.example.org") gets "http://", as the Windows shell would guess it.
std::optional<std::string> LinkAddressOf(const std::string& hint);
int ClampInterval(int value);
// The interval field's text as a number: a whole number, else 1.
int IntervalFromText(const std::string& text);

// Moving the borderless dialog by its background picture.
class WindowDrag {
public:
    void MouseDown(int x, int y);
    // The window's new top-left corner, or nothing when no drag is under way.
    std::optional<std::pair<int, int>> MouseMove(int x, int y, int windowLeft, int windowTop) const;
    void MouseUp() { m_dragging = false; }

private:
    bool m_dragging { false };
    int m_grabX { 0 };
    int m_grabY { 0 };
};

// Where the preview lies inside its host's window: its frame outside the host, its client area covering
// the host with 10 pixels to spare.
struct PreviewGeometry {
    int left;
    int top;
    int width;
    int height;
};
PreviewGeometry PreviewPlacement(int clientWidth, int clientHeight, int outerWidth, int outerHeight, int parentWidth,
                                 int parentHeight);
bool PreviewBrandingVisible(const TSaverSetting& settings);

// The maker's web site that the dialog and the preview name.
constexpr const char* MakerWebsite = "http://websaver.example.org/";
constexpr const char* MakerDomain = "websaver.example.org";

} // namespace websaver
