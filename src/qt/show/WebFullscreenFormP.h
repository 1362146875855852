#pragma once

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/show/ShowSession.h"
#include "platform/ForeignWindow.h"
#include "platform/LockWindowGuard.h"
#include "qt/show/FormBrowser.h"
#include "qt/show/HostWindowFollower.h"
#include "qt/show/QtApplicationEvents.h"
#include "qt/show/ScreenCovers.h"

namespace websaver {

// The full-screen show form: black, frameless and on top of everything, with the browser filling it
// above a status bar of 19 pixels. Every other screen has a window of the show as well, black or with that
// screen's browser; for one page across all screens, the form covers them all.
class TWebFullscreenForm final : public ShowWindow, public ShowFormView {
public:
    // holdInput: the show stays above every other window and holds the keyboard and the pointer, as a
    // screen locker does. hostWindow: a window of another program to draw into, as a screensaver host gives
    // one; the host then watches the input, so the show does not.
    TWebFullscreenForm(const TSaverSetting& settings, ShowState& state, ShowMusic& music, ShowGuards& guards,
                       FormBrowserFactory makeBrowser, bool holdInput, WindowHandle hostWindow = 0,
                       OwnShowOptions own = {});
    ~TWebFullscreenForm() override;
    // The browser keeps the saver's sign-ins in this folder; without it, it forgets everything at the end.
    void KeepBrowserDataIn(const std::string& profileFolder) { m_profileFolder = profileFolder; }

    // ShowFormView
    bool IsVisible() const override { return isVisible(); }
    WindowHandle Handle() const override { return static_cast<WindowHandle>(winId()); }
    void SetStatusBarVisible(bool visible) override;
    void SetStatusText(const std::string& text) override;
    void CloseForm() override { close(); }
    void HideForm() override;
    void CloseDialogWindow(WindowHandle dialog) override;
    void ShowErrorMessage(const std::string& caption, const std::string& text) override;
    void ShowInformationMessage(const std::string& caption, const std::string& text) override;

    // Ends the show without asking: the show's own decision, the host's window gone, or the system asking
    // the program to end.
    void EndShow();
    // The system asks the program to end: the show closes without its closing message, and a message that
    // is up already goes away.
    void EndShowOnTermination();

    // Shows the form in the host's window, or over its screens.
    void ShowOnItsScreens();

    // Asks for the user's password in a prompt inside the show's window, over the primary screen's page,
    // while the show keeps the input: the text typed, or nothing when the user gave up. afterAWrongOne: the
    // last password typed was refused, and the prompt says so.
    std::optional<std::string> AskForPassword(bool afterAWrongOne);

    WebShow& Show() { return m_session.Show(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Made<std::unique_ptr<ShowBrowser>> CreateBrowser(size_t screen);
    void LayOut();
    void PlaceOnScreens();
    void FollowScreens();
    void WatchMonitors();
    void GuardWindows();
    void HoldInput();
    void TakeGuardReport(GuardReport report, WindowHandle window);

    QLabel* StatusBar1;
    ScreenMode m_screenMode;
    ShowSession m_session;
    // After the show, so that the filter is gone before the show it reports to.
    QtApplicationEvents ApplicationEvents1;
    FormBrowserFactory m_makeBrowser;
    FormBrowser* m_browser { nullptr };
    // The windows of the screens besides the primary one, in the order of the screens.
    std::vector<std::unique_ptr<ShowWindow>> m_covers;
    // Where the form and each cover belong, whatever another program does to them, and where in the form the
    // primary screen is.
    QRect m_place;
    std::vector<QRect> m_coverPlaces;
    QRect m_primaryArea;
    // The monitors as the show last placed its windows over them.
    std::vector<WindowRectangle> m_monitors;
    bool m_holdInput;
    // On Wayland the compositor places the windows and keeps the input; the show asks for full screen on
    // each output, and the focus going to another window ends it.
    bool m_wayland;
    bool m_wasActive { false };
    WindowHandle m_hostWindow;
    std::string m_profileFolder;
    std::unique_ptr<HostWindowFollower> m_host;
    // While the show holds the input: what keeps its windows in place and on top, a watch over the monitors
    // that Qt may not hear of, and the grabs asked for again until they hold.
    std::unique_ptr<LockWindowGuard> m_guard;
    QTimer m_monitorWatch;
    QTimer m_grabRetry;
    QWidget* m_prompt { nullptr };
    bool m_inputHeld { false };
    int m_grabFailures { 0 };
    bool m_shown { false };
};

} // namespace websaver
