/*
 * Declares a settings dialog that is both a Qt window and a DialogView, so code that holds only
 * the DialogView can read and change its controls through names and std::string text, with no Qt
 * types. The caller's settings object is kept by reference, and writing it out is left to a
 * callback. Mouse, key and show events come in through the Qt overrides, while changes asked for
 * through the view come in through the DialogView overrides.
 */
#pragma once

#include <QDialog>
#include <QMap>
#include <functional>
#include <optional>
#include <string>

#include "core/forms/ConfigDialogLayout.h"
#include "core/forms/ConfigDialogRules.h"

class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

namespace websaver {

class HintDelayStyle;

// The configuration dialog: a borderless 442 x 342 window that draws its own frame with a background
// picture and is moved by dragging it.
class TDistributeConfigForm final : public QDialog, public DialogView {
public:
    // save writes the settings to the settings file; readme is the installation's read-me text, if any.
    TDistributeConfigForm(TSaverSetting& settings, std::optional<std::string> readme,
                          std::function<std::optional<std::string>(const TSaverSetting&)> save,
                          std::string readmeMissing = {});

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
    // Closing this way gives Accepted as the dialog's result, so that result alone does not tell
    // the caller whether the settings were saved.
    void CloseDialog() override { done(Accepted); }
    void ShowSaveProblem(const std::string& text) override;

    QWidget* Control(const std::string& name) const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateControl(const ControlRow& row, QWidget* parent);
    QWidget* CreateMemo(QWidget* parent);
    void KeepMakerLinkApart();
    void ConnectControls();
    void Image1MouseDown(const QMouseEvent& event);
    void Image1MouseMove(const QMouseEvent& event);
    void Image1MouseUp();
    void TextWebsiteClick(QObject* sender);

    // A reference, not a copy: the caller's object must outlive the dialog.
    TSaverSetting& m_settings;
    std::optional<std::string> m_readme;
    std::string m_readmeMissing;
    std::function<std::optional<std::string>(const TSaverSetting&)> m_save;
    // Members are built in the order declared here, so the settings, read-me and save callback
    // exist before m_rules, but m_controls does not. Nothing run while m_rules is being built may
    // look up a control.
    ConfigDialogRules m_rules;
    WindowDrag m_drag;
    QMap<QString, QWidget*> m_controls;
    HintDelayStyle* m_hintStyle { nullptr };
    bool m_shown { false };
};

} // namespace websaver
