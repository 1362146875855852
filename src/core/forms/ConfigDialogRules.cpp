/*
 * Holds the configuration dialog's behaviour apart from any toolkit: it fills the view from the
 * settings, follows the clicks that enable or disable controls, and copies the controls back.
 * Controls are addressed by the names in the dialog's layout table, and the view itself holds the
 * state between calls. The rest is small arithmetic and text rules for links, intervals, window
 * dragging and the preview.
 */
#include "core/forms/ConfigDialogRules.h"

#include <algorithm>

#include "util/IntegerText.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

// Positions in the order in which the layout table creates the tab sheets, not the numbers in
// their names: TabSheet4 is page 1 and TabSheet2 is page 2.
constexpr int OptionsPage = 0;
constexpr int ExitConditionsPage = 1;
constexpr int ReadmePage = 2;
// Equals the top of WebsiteLabel in the layout table; the two must change together.
constexpr int WebsiteLabelTop = 63;

} // namespace

std::string WebsiteCaption(const std::string& website) {
    constexpr std::string_view Prefix = "http://";
    if (!StartsWithIgnoringAsciiCase(website, Prefix))
        return website;
    return website.substr(Prefix.size(), 100);
}

std::optional<std::string> LinkAddressOf(const std::string& hint) {
    for (std::string_view scheme : { "http://", "https://", "mailto:" }) {
        if (StartsWithIgnoringAsciiCase(hint, scheme))
            return hint.size() > scheme.size() ? std::optional(hint) : std::nullopt;
    }
    // Any other scheme ("file:", "javascript:", a drive letter) and anything that looks like a path is refused.
    const size_t colon = hint.find(':');
    const size_t slash = hint.find_first_of("/\\");
    // A colon counts as a scheme only before the first slash: "host/a:b" passes (slash at 4, colon
    // at 6), while "host:80/a" is refused.
    const bool hasScheme = colon != std::string::npos && (slash == std::string::npos || colon < slash);
    // The path characters are refused only in first place, a space or tab anywhere.
    if (hint.empty() || hasScheme || hint.find_first_of("/\\.~") == 0 || hint.find_first_of(" \t") != std::string::npos)
        return std::nullopt;
    return "http://" + hint;
}

int ClampInterval(int value) {
    return std::clamp(value, IntervalMinimum, IntervalMaximum);
}

// Text that is no integer counts as 1; the range is left to ClampInterval.
int IntervalFromText(const std::string& text) {
    return ParseSignedInteger(text).value_or(1);
}

// Run this once per view, since it appends the saver's name to whatever the window caption is at
// the time.
void ConfigDialogRules::FormShow(const std::optional<std::string>& readme, const std::string& readmeMissing) {
    const TSaverSetting& s = m_settings;
    m_view.SetActivePage(OptionsPage);
    m_view.SetCaption("AuthorLabel", s.Author);
    m_view.SetCaption("WebsiteLabel", s.Website);
    m_view.SetWindowCaption(m_view.WindowCaption() + " - " + s.ScrName);
    m_view.SetCaption("title_label", s.ScrName);
    if (readme)
        m_view.SetReadmeText(*readme);
    m_view.SetChecked("WebShuffleRadio", s.WebRandom);
    m_view.SetChecked("WebNormalizeRadio", !s.WebRandom);
    m_view.SetChecked("WebOfflineCheck", s.WebOffline);
    m_view.SetChecked("WebHideScrollBarCheck", s.WebHideScrollBar);
    m_view.SetChecked("WebFlatBorderCheck", s.WebFlatBorder);
    m_view.SetChecked("WebStopPopupCheck", s.WebStopPopup);
    m_view.SetIntervalValue(ClampInterval(s.WebInterval));
    m_view.SetChecked("WebStatusCheck", s.WebShowStatus);
    const bool hasMusic = !s.MusicList.empty();
    m_view.SetVisible("PlayMusicCheck", hasMusic);
    // Without music the hidden box keeps its initial state, and CopyControlsToSettings still reads
    // it.
    if (hasMusic)
        m_view.SetChecked("PlayMusicCheck", s.PlayMusic);
    m_view.SetChecked("MouseMoveCheck", s.MouseMove);
    m_view.SetChecked("MousePressCheck", s.MousePress);
    m_view.SetChecked("KeyboardCheck", s.KeyboardPress);
    m_view.SetChecked("ShowCursorCheck", s.ShowCursor);
    m_view.SetChecked("EscKeyCheck", s.OnlyEscKeyExit);
    // Must follow the lines that set the checks, because it reads them back from the view.
    ShowCursorCheckClick();
    m_view.SetVisible("_TextWebsite", !s.HidePalundoText);
    m_view.SetVisible("_Textpalundo", !s.HidePalundoText);
    // The note about a missing read-me is left out when user settings are off: ApplyTabRule hides
    // the Readme tab by finding the memo empty.
    if (s.NoUserSetting)
        ApplyTabRule();
    else if (!readme)
        m_view.SetReadmeText(readmeMissing);
    m_view.SetHintDelay(100);
    m_view.SetVisible("CaptionLabel", !s.HidePalundoText);
    // The hint takes the full address before the next line shortens the caption; the other way
    // round, the link would lose its prefix.
    m_view.SetHint("WebsiteLabel", m_view.Caption("WebsiteLabel"));
    m_view.SetCaption("WebsiteLabel", WebsiteCaption(m_view.Caption("WebsiteLabel")));
    // Comes last because, with an e-mail address but no website, it overwrites the hint and
    // caption just set.
    ApplyLabelRules();
}

// Either box, cursor or Esc, disables the three exit checks. Only their enabling changes, so their
// marks survive and return to use when both boxes are cleared.
void ConfigDialogRules::ShowCursorCheckClick() {
    const bool exitChecksApply = !m_view.Checked("ShowCursorCheck") && !m_view.Checked("EscKeyCheck");
    m_view.SetEnabled("MouseMoveCheck", exitChecksApply);
    m_view.SetEnabled("MousePressCheck", m_view.Enabled("MouseMoveCheck"));
    m_view.SetEnabled("KeyboardCheck", m_view.Enabled("MouseMoveCheck"));
}

void ConfigDialogRules::ApplyTabRule() {
    m_view.SetTabVisible(OptionsPage, false);
    m_view.SetTabVisible(ExitConditionsPage, false);
    if (m_view.ReadmeEmpty())
        m_view.SetTabVisible(ReadmePage, false);
    m_view.SetActivePage(ReadmePage);
}

// With both addresses the author's name becomes the mail link; with only an e-mail, the website
// label shows it instead. With neither, the author's name moves down to the empty website line. A
// website alone needs no change.
void ConfigDialogRules::ApplyLabelRules() {
    const bool hasEmail = !m_settings.ScrEmail.empty();
    const bool hasWebsite = !m_settings.Website.empty();
    if (hasEmail && hasWebsite) {
        m_view.MakeLink("AuthorLabel");
        m_view.SetHint("AuthorLabel", "mailto:" + m_settings.ScrEmail);
    }
    if (hasEmail && !hasWebsite) {
        m_view.SetHint("WebsiteLabel", "mailto:" + m_settings.ScrEmail);
        m_view.SetCaption("WebsiteLabel", m_settings.ScrEmail);
    }
    if (!hasEmail && !hasWebsite)
        m_view.SetTop("AuthorLabel", WebsiteLabelTop);
}

// Shuffle alone decides WebRandom, so the Normalize radio is not read.
void ConfigDialogRules::CopyControlsToSettings() {
    TSaverSetting& s = m_settings;
    s.MouseMove = m_view.Checked("MouseMoveCheck");
    s.MousePress = m_view.Checked("MousePressCheck");
    s.KeyboardPress = m_view.Checked("KeyboardCheck");
    s.ShowCursor = m_view.Checked("ShowCursorCheck");
    s.OnlyEscKeyExit = m_view.Checked("EscKeyCheck");
    s.WebRandom = m_view.Checked("WebShuffleRadio");
    s.WebOffline = m_view.Checked("WebOfflineCheck");
    s.WebHideScrollBar = m_view.Checked("WebHideScrollBarCheck");
    s.WebFlatBorder = m_view.Checked("WebFlatBorderCheck");
    s.WebStopPopup = m_view.Checked("WebStopPopupCheck");
    s.WebInterval = m_view.IntervalValue();
    s.WebShowStatus = m_view.Checked("WebStatusCheck");
    s.PlayMusic = m_view.Checked("PlayMusicCheck");
}

void WindowDrag::MouseDown(int x, int y) {
    m_dragging = true;
    m_grabX = x;
    m_grabY = y;
}

// Moves the window by the pointer's distance from the grab point: grabbed at (10, 5) with the
// pointer now at (14, 8), a window at (100, 200) goes to (104, 203).
std::optional<std::pair<int, int>> WindowDrag::MouseMove(int x, int y, int windowLeft, int windowTop) const {
    if (!m_dragging)
        return std::nullopt;
    return std::make_pair(windowLeft + x - m_grabX, windowTop + y - m_grabY);
}

// Shifts the window up and left by the size of its frame, and enlarges it by the same amount plus
// 10. With a client area of 300 by 200, an outer size of 308 by 227 and a parent of 152 by 112,
// left is -8, top -27, width 170 and height 149.
PreviewGeometry PreviewPlacement(int clientWidth, int clientHeight, int outerWidth, int outerHeight, int parentWidth,
                                 int parentHeight) {
    PreviewGeometry geometry {};
    geometry.top = clientHeight - outerHeight;
    geometry.left = clientWidth - outerWidth;
    geometry.width = parentWidth - geometry.left + 10;
    geometry.height = parentHeight - geometry.top + 10;
    return geometry;
}

// Either flag is enough to hide the branding.
bool PreviewBrandingVisible(const TSaverSetting& settings) {
    return !settings.resell && !settings.HidePalundoText;
}

} // namespace websaver
