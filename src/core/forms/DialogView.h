#pragma once

#include <string>

namespace websaver {

// What the configuration dialog's rules read and set on its controls, named as the dialog names them.
class DialogView {
public:
    virtual ~DialogView() = default;
    virtual bool Checked(const std::string& control) const = 0;
    virtual void SetChecked(const std::string& control, bool checked) = 0;
    virtual bool Enabled(const std::string& control) const = 0;
    virtual void SetEnabled(const std::string& control, bool enabled) = 0;
    virtual bool Visible(const std::string& control) const = 0;
    virtual void SetVisible(const std::string& control, bool visible) = 0;
    virtual std::string Caption(const std::string& control) const = 0;
    virtual void SetCaption(const std::string& control, const std::string& caption) = 0;
    virtual void SetHint(const std::string& control, const std::string& hint) = 0;
    virtual void SetTop(const std::string& control, int top) = 0;
    // Gives a label the look and the click of the web address label.
    virtual void MakeLink(const std::string& control) = 0;

    virtual std::string WindowCaption() const = 0;
    virtual void SetWindowCaption(const std::string& caption) = 0;
    virtual int IntervalValue() const = 0;
    virtual void SetIntervalValue(int value) = 0;
    virtual void SetReadmeText(const std::string& text) = 0;
    virtual bool ReadmeEmpty() const = 0;
    virtual void SetActivePage(int page) = 0;
    virtual void SetTabVisible(int page, bool visible) = 0;
    virtual void SetHintDelay(int milliseconds) = 0;
    virtual void CloseDialog() = 0;
    // A message box over the dialog, waiting for OK.
    virtual void ShowSaveProblem(const std::string& text) = 0;
};

} // namespace websaver
