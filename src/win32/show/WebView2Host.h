#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/show/PageChangeMachine.h"
#include "util/Made.h"
#include "win32/show/FormBrowser.h"
#include "win32/show/WebView2Api.h"
#include "win32/toolkit/ComPointer.h"
#include "win32/toolkit/Win32Timer.h"

namespace websaver {

// The WebView2 runtime of one show: its library loaded and its environment made once, on the user data
// folder given, for the browsers of all screens.
class WebView2Runtime {
public:
    // Loads the runtime from its folder and waits for its environment at most patience; nothing, with the
    // reason, when it cannot be had. fixedVersion: the folder holds a runtime of a fixed version (as
    // one that the environment variable names), not the one that the updater installed.
    static Made<std::unique_ptr<WebView2Runtime>> Start(const std::string& runtimeFolder, bool fixedVersion,
                                                        const std::wstring& userDataFolder,
                                                        std::chrono::milliseconds patience);
    WebView2Runtime(const WebView2Runtime&) = delete;
    WebView2Runtime& operator=(const WebView2Runtime&) = delete;

    // A browser in the parent window, waited for at most patience; empty when the runtime does not make one.
    // The wait runs the runtime's messages but leaves input, and the message leftAlone, for the loop after it.
    Made<ComPointer<webview2::Controller>> NewController(HWND parent, std::chrono::milliseconds patience,
                                                         UINT leftAlone = 0);
    webview2::Environment& Environment() const { return *m_environment.Get(); }

    // Once every browser is closed, waits at most patience for the runtime's processes to end, which lets go
    // of the user data folder; false when they did not end in time or the runtime does not say.
    bool AwaitBrowserExit(std::chrono::milliseconds patience);

    // The runtime's browser process went, and every browser of it: the runtime closed them, and only a new
    // environment makes browsers again. A browser that hears so says it here; whoever listens hears it once.
    void ListenForTheBrowserProcessGone(std::function<void()> gone) { m_gone = std::move(gone); }
    void BrowserProcessGone();
    bool Gone() const { return m_goneTold; }

private:
    struct ExitWatch;
    WebView2Runtime(ComPointer<webview2::Environment> environment);

    ComPointer<webview2::Environment> m_environment;
    std::shared_ptr<ExitWatch> m_exit;
    std::function<void()> m_gone;
    bool m_goneTold { false };
};

// The show's browser over WebView2: the page in the runtime's own processes, in a controller that fills the
// place the form gives it. The runtime's switches and its request filter carry the settings: no pop-up, no
// dialog, no menu, no developer tools, no keys of the browser's own, no zoom by the user, no download, nothing
// saved of forms or passwords; images, media and the network only as the settings allow.
//
// Given a second controller, the host changes pages seamlessly when the show says so: the next page loads in
// the hidden one and takes the place of the page on the screen once it has loaded; a page that fails is never
// shown. Once the runtime's browser process has gone, the host tells its runtime, does nothing more and says
// nothing more to the show: its browsers are the runtime's no longer.
class WebView2Host final : public FormBrowser {
public:
    // Nothing, with the reason, when a controller has no browser.
    static Made<std::unique_ptr<WebView2Host>>
    Make(WebView2Runtime& runtime, std::vector<ComPointer<webview2::Controller>> controllers, BrowserEvents events);
    // Throws when a controller has no browser.
    WebView2Host(WebView2Runtime& runtime, std::vector<ComPointer<webview2::Controller>> controllers,
                 BrowserEvents events);
    ~WebView2Host() override;
    WebView2Host(const WebView2Host&) = delete;
    WebView2Host& operator=(const WebView2Host&) = delete;

    void SetDownloadOptions(uint32_t downloadControl) override;
    void SetUserInterfaceOptions(uint32_t hostFlags) override;
    void SetOffline(bool offline) override;
    void Navigate(const std::string& address) override;
    void SetSeamlessPageChange(bool seamless) override;
    void SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) override;
    void SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) override;
    void SetPageSoundMuted(bool muted) override;

    void MoveTo(const RECT& area, UINT dpi) override;

    class PageView;

private:
    void Do(const PageChangeSteps& steps);
    void Do(const PageChangeStep& step);
    void RaiseCurtain(int view);
    void DropCurtain(int view);
    void WatchUnderTheCurtain();

    WebView2Runtime& m_runtime;
    BrowserEvents m_events;
    bool m_browserProcessGone { false };
    uint32_t m_downloadControl { 0 };
    bool m_scrollBarsHidden { false };
    std::vector<std::unique_ptr<PageView>> m_views;
    PageChangeMachine m_change;
    std::string m_nextAddress;
    RECT m_area {};
    // The view whose page the screen shows, and the one that comes under the curtain; -1 for none.
    int m_onScreen { 0 };
    int m_curtainOver { -1 };
    // A black window over the page's place, where no page was on the screen before the one that comes.
    HWND m_curtain { nullptr };
    Win32Timer m_curtainWatch;
    std::chrono::steady_clock::time_point m_curtainSince;
    bool m_askingWhetherDrawn { false };
    bool m_scrollAfterTheCurtain { false };
    // The views that leave as the curtain goes, and whether each lets its page go then.
    std::map<int, bool> m_leaving;
};

// The address of a list entry as the runtime takes it: addresses as written, files as file addresses.
std::wstring WebView2AddressOf(const std::string& entry);

} // namespace websaver
