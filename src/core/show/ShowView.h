#pragma once

#include <string>

#include "core/settings/SaverSetting.h"
#include "platform/WindowHandle.h"

namespace websaver {

// What the show's rules ask of the full-screen form's window.
class ShowFormView {
public:
    virtual ~ShowFormView() = default;
    virtual bool IsVisible() const = 0;
    virtual WindowHandle Handle() const = 0;
    virtual void SetStatusBarVisible(bool visible) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    // Closes the form; the close runs FormClose before it returns.
    virtual void CloseForm() = 0;
    virtual void HideForm() = 0;
    virtual void CloseDialogWindow(WindowHandle dialog) = 0;
    // Modal message boxes with one OK button.
    virtual void ShowErrorMessage(const std::string& caption, const std::string& text) = 0;
    virtual void ShowInformationMessage(const std::string& caption, const std::string& text) = 0;
};

// What the show's rules ask of the form: its window, and the timer of its pages.
class ShowView : public ShowFormView {
public:
    virtual void SetPageTimerEnabled(bool enabled) = 0;
};

} // namespace websaver
