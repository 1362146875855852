#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/ShowGuards.h"
#include "core/show/BrowserEngineChoice.h"
#include "core/show/EngineRestarts.h"
#include "core/show/ShowSession.h"
#include "core/show/ShowState.h"
#include "core/show/ShowView.h"
#include "platform/ForeignWindow.h"
#include "win32/show/ForeignDialogWatch.h"
#include "win32/toolkit/Win32Timer.h"

namespace websaver {

// The engine of the show's browsers: WebView2 in its runtime's folder, on a user data folder (wide, since the
// user's profile folder may have letters that the code page lacks), or the WebBrowser control.
struct ShowEngine {
    EngineDecision decision;
    std::wstring userDataFolder;
};

class ForeignInputWatch;
class FormBrowser;
class WebView2Runtime;

// The show's form on Windows: a borderless, black, topmost window over every monitor, the browsers over the
// monitors as the screen mode says, the 19-pixel status bar at the primary monitor's foot, the show's timers as
// window timers. The message loop hands every message to FilterMessage first, as the application-wide filter of the
// show.
class TWebFullscreenForm final : public ShowFormView {
public:
    TWebFullscreenForm(const TSaverSetting& settings, ShowState& state, ShowMusic& music, ShowGuards& guards,
                       OwnShowOptions own = {}, ShowEngine engine = {});
    ~TWebFullscreenForm() override;
    TWebFullscreenForm(const TWebFullscreenForm&) = delete;
    TWebFullscreenForm& operator=(const TWebFullscreenForm&) = delete;

    // Shows the form and starts the show.
    void Show();
    // True when the message was the show's and must not be dispatched.
    bool FilterMessage(const MSG& message);
    bool Closed() const { return m_session.Closed(); }
    // The WebView2 runtime that made the show's browsers, if any, which may outlive the form until its
    // processes have let go of the user data folder.
    std::shared_ptr<WebView2Runtime> WebView2RuntimeInUse() const { return m_webView2; }

    // ShowFormView
    bool IsVisible() const override { return ::IsWindowVisible(m_window) != FALSE; }
    WindowHandle Handle() const override;
    void SetStatusBarVisible(bool visible) override;
    void SetStatusText(const std::string& text) override;
    void CloseForm() override;
    void HideForm() override { ::ShowWindow(m_window, SW_HIDE); }
    void CloseDialogWindow(WindowHandle dialog) override;
    void ShowErrorMessage(const std::string& caption, const std::string& text) override;
    void ShowInformationMessage(const std::string& caption, const std::string& text) override;

private:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    Made<std::unique_ptr<ShowBrowser>> CreateBrowser(size_t screen);
    // The screen's browser over WebView2 where the show uses it; nothing once it has failed, and the
    // WebBrowser control stands in from then on.
    std::unique_ptr<FormBrowser> CreateWebView2Browser(size_t screen);
    std::unique_ptr<FormBrowser> MakeWebView2Browser(size_t screen);
    void LayOut();
    void FollowMonitors();
    // The runtime's browser process went: every screen's browser is made anew, in a new environment, a few
    // times a minute at most; the WebBrowser control after.
    void RenewBrowsers();

    HWND m_window { nullptr };
    HWND m_statusBar { nullptr };
    Win32Timer m_monitorWatch;
    ScreenMode m_screenMode;
    bool m_seamless;
    // The browsers as made, by screen; the show frees them.
    std::vector<FormBrowser*> m_browsers;
    ShowEngine m_engine;
    bool m_webView2Failed { false };
    // Before the show, which holds the browsers that the runtime makes.
    std::shared_ptr<WebView2Runtime> m_webView2;
    // While the runtime makes a browser, the show is not entered: its timers wait, and a close asked for
    // meanwhile happens after, once.
    bool m_makingBrowser { false };
    bool m_closeAfterMaking { false };
    // The program's quit came while the show waited for a browser: nothing stands in for it, and no box shows.
    bool m_quitting { false };
    bool m_renewalAsked { false };
    bool m_renewAfterMaking { false };
    // The runtime whose browser process went is replaced as the first browser is made anew, once its browsers
    // are all gone.
    bool m_replaceTheRuntime { false };
    EngineRestarts m_renewals;
    std::unique_ptr<ForeignInputWatch> m_foreignInput;
    std::vector<WindowRectangle> m_monitors;
    ShowSession m_session;
    ForeignDialogWatch m_dialogs;
    bool m_statusVisible { false };
};

} // namespace websaver
