#pragma once

#include <memory>

#include "core/show/ShowView.h"
#include "core/show/WebShow.h"
#include "util/Timer.h"

namespace websaver {

// How far a show has come towards its end: running, ending (the show or its host asked the form to close),
// closed.
enum class ShowClosing { Running, Ending, Closed };

// What the form does with a request to close its window.
enum class CloseAnswer {
    // The form is closed already.
    Done,
    // The request came from outside the show (another program, a key of the window manager): the form stays,
    // and hands it to CloseRequestedFromOutside once the request has returned.
    Refuse,
    // The show itself asked: the form tears down what is its own, then calls the show's FormClose.
    CloseNow,
};

// One show from its form's first showing to its close: the show's rules, their two timers, and how far the
// closing has come. A form makes one, and implements only the view: the session sees to the page timer and to
// the form's close itself.
class ShowSession final : private ShowView {
public:
    ShowSession(const TSaverSetting& settings, ShowState& state, ShowFormView& form, BrowserFactory createBrowser,
                ShowMusic& music, ShowGuards& guards, const TimerFactory& makeTimer, OwnShowOptions own);

    WebShow& Show() { return m_show; }
    const WebShow& Show() const { return m_show; }
    ShowClosing Closing() const { return m_closing; }
    bool Closed() const { return m_closing == ShowClosing::Closed; }

    // While the form cannot take a page change (it makes a browser), the page timer's ticks are passed over.
    void HoldTicks(bool held) { m_ticksHeld = held; }
    CloseAnswer CloseRequested();
    // Input that asks the show to end, unless it has closed meanwhile.
    void CloseRequestedFromOutside();
    // The show ends without asking (its host's window went, the show said so): the form's close is the show's own.
    void End();

private:
    bool IsVisible() const override { return m_form.IsVisible(); }
    WindowHandle Handle() const override { return m_form.Handle(); }
    void SetStatusBarVisible(bool visible) override { m_form.SetStatusBarVisible(visible); }
    void SetStatusText(const std::string& text) override { m_form.SetStatusText(text); }
    void SetPageTimerEnabled(bool enabled) override { m_pageTimer->SetEnabled(enabled); }
    void CloseForm() override { End(); }
    void HideForm() override { m_form.HideForm(); }
    void CloseDialogWindow(WindowHandle dialog) override { m_form.CloseDialogWindow(dialog); }
    void ShowErrorMessage(const std::string& caption, const std::string& text) override {
        m_form.ShowErrorMessage(caption, text);
    }
    void ShowInformationMessage(const std::string& caption, const std::string& text) override {
        m_form.ShowInformationMessage(caption, text);
    }

    ShowFormView& m_form;
    std::unique_ptr<Timer> m_pageTimer;
    std::unique_ptr<Timer> m_mouseTimer;
    WebShow m_show;
    ShowClosing m_closing { ShowClosing::Running };
    bool m_ticksHeld { false };
};

} // namespace websaver
