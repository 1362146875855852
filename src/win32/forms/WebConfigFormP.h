#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/forms/ConfigDialogLayout.h"
#include "core/forms/ConfigDialogRules.h"
#include "win32/toolkit/MonitorScale.h"

namespace websaver {

// The configuration dialog on Windows: a borderless 442 x 342 window that draws its own frame and is moved
// by dragging it, with plain Win32 controls laid out by the dialog's control table, all at its monitor's
// scale. The message loop hands every message to PreTranslate first, for the dialog keys (Tab, Enter; Esc
// does nothing).
class TDistributeConfigForm final : public DialogView {
public:
    // save writes the settings to the settings file; readme is the installation's read-me text, if any.
    TDistributeConfigForm(TSaverSetting& settings, std::optional<std::string> readme,
                          std::function<std::optional<std::string>(const TSaverSetting&)> save,
                          std::string readmeMissing = {});
    ~TDistributeConfigForm() override;
    TDistributeConfigForm(const TDistributeConfigForm&) = delete;
    TDistributeConfigForm& operator=(const TDistributeConfigForm&) = delete;

    void Show();
    bool PreTranslate(MSG& message);
    HWND Window() const { return m_window; }
    HWND Control(const std::string& name) const;

    // DialogView
    bool Checked(const std::string& control) const override;
    void SetChecked(const std::string& control, bool checked) override;
    bool Enabled(const std::string& control) const override;
    void SetEnabled(const std::string& control, bool enabled) override;
    bool Visible(const std::string& control) const override;
    void SetVisible(const std::string& control, bool visible) override;
    std::string Caption(const std::string& control) const override;
    void SetCaption(const std::string& control, const std::string& caption) override;
    void SetHint(const std::string& control, const std::string& hint) override;
    void SetTop(const std::string& control, int top) override;
    void MakeLink(const std::string& control) override;
    std::string WindowCaption() const override;
    void SetWindowCaption(const std::string& caption) override;
    int IntervalValue() const override;
    void SetIntervalValue(int value) override;
    void SetReadmeText(const std::string& text) override;
    bool ReadmeEmpty() const override;
    void SetActivePage(int page) override;
    void SetTabVisible(int page, bool visible) override;
    void SetHintDelay(int milliseconds) override;
    void CloseDialog() override;
    void ShowSaveProblem(const std::string& text) override;

private:
    struct ControlPlace {
        HWND parent;
        int left, top;
    };

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintPicture(HDC context) const;
    void DrawShape(const DRAWITEMSTRUCT& item) const;
    HBRUSH ColourLabel(HDC context, HWND control) const;
    void TabChosen(const NMHDR& header);
    void Command(int id, int notification, HWND control);

    void CreateControls();
    ControlPlace PlaceOf(const ControlRow& row) const;
    HWND CreateControl(const ControlRow& row, const ControlPlace& place, HMENU id);
    HWND CreateTabSheet(const ControlRow& row, HWND tabs, HMENU id);
    HWND CreateSpinEdit(const ControlRow& row, const ControlPlace& place, HMENU id);
    void ApplyLook(const ControlRow& row, HWND control);
    void KeepMakerLinkApart();
    void ShowPage(int page);
    void RebuildTabs();
    std::string Hint(HWND control) const;
    HFONT FontOf(const ControlRow& row) const;
    void MakeFonts();
    // The control's font is one of the dialog's three, which a change of scale makes anew.
    void UseFont(HWND control, HFONT TDistributeConfigForm::*font);
    void PlaceSheets();
    void PlaceSpinEdit(const ControlRow& row, const ControlPlace& place, HWND edit) const;
    void FollowScale(UINT dpi, const RECT& suggested);
    // A length of the table, in the pixels of the dialog's monitor.
    int Px(int pixels) const { return Scaled(pixels, m_dpi); }

    TSaverSetting& m_settings;
    std::optional<std::string> m_readme;
    std::string m_readmeMissing;
    std::function<std::optional<std::string>(const TSaverSetting&)> m_save;
    ConfigDialogRules m_rules;
    HWND m_window { nullptr };
    HWND m_tooltip { nullptr };
    HWND m_spinButtons { nullptr };
    HFONT m_font { nullptr };
    HFONT m_titleFont { nullptr };
    HFONT m_linkFont { nullptr };
    UINT m_dpi { UnscaledDpi };
    std::map<HWND, HFONT TDistributeConfigForm::*> m_fontOf;
    // The tops that the dialog's rules gave, in the table's pixels.
    std::map<std::string, int> m_tops;
    std::map<std::string, HWND> m_controls;
    std::map<HWND, std::string> m_hints;
    std::map<HWND, COLORREF> m_textColours;
    std::set<HWND> m_opaque;
    // The tab sheets in the order of the table, and whether each shows a tab.
    std::vector<HWND> m_sheets;
    std::vector<std::string> m_sheetCaptions;
    std::vector<bool> m_tabShown;
    int m_activePage { 0 };
    bool m_closed { false };
};

} // namespace websaver
