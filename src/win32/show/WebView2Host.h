#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "win32/show/FormBrowser.h"
#include "win32/show/WebView2Api.h"

namespace websaver {

// The WebView2 runtime of one show: its library loaded and its environment made once, on the user data
// folder given, for the browsers of all screens.
class WebView2Runtime {
public:
    // Loads the runtime from its folder and waits for its environment at most patience; nothing when it
    // cannot be had, with the reason in whyNot. fixedVersion: the folder holds a runtime of a fixed version (as
    // one that the environment variable names), not the one that the updater installed.
    static std::unique_ptr<WebView2Runtime> Start(const std::string& runtimeFolder, bool fixedVersion,
                                                  const std::string& userDataFolder, std::chrono::milliseconds patience,
                                                  std::string& whyNot);
    ~WebView2Runtime();
    WebView2Runtime(const WebView2Runtime&) = delete;
    WebView2Runtime& operator=(const WebView2Runtime&) = delete;

    // A browser in the parent window, waited for at most patience; nothing when the runtime does not make one.
    webview2::Controller* NewController(HWND parent, std::chrono::milliseconds patience, std::string& whyNot);
    webview2::Environment* Environment() const { return m_environment; }

private:
    explicit WebView2Runtime(webview2::Environment* environment) : m_environment(environment) {}

    webview2::Environment* m_environment;
};

// The show's browser over WebView2: the page in the runtime's own processes, in a controller that fills the
// place the form gives it. The runtime's switches and its request filter carry the settings: no pop-up, no
// dialog, no menu, no developer tools, no keys of the browser's own, no zoom by the user, no download, nothing
// saved of forms or passwords; images, media and the network only as the settings allow.
class WebView2Host final : public FormBrowser {
public:
    // Takes the controller's reference.
    WebView2Host(WebView2Runtime& runtime, webview2::Controller* controller, BrowserEvents events);
    ~WebView2Host() override;
    WebView2Host(const WebView2Host&) = delete;
    WebView2Host& operator=(const WebView2Host&) = delete;

    void SetDownloadOptions(uint32_t downloadControl) override;
    void SetUserInterfaceOptions(uint32_t hostFlags) override;
    void SetOffline(bool offline) override;
    void Navigate(const std::string& address) override;
    void SetSeamlessPageChange(bool seamless) override { m_seamless = seamless; }
    void SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) override;
    void SetPageSoundMuted(bool muted) override;

    void MoveTo(const RECT& area) override;

private:
    void TurnOffWhatThePageMustNotHave();
    void ListenToThePage();
    void FilterRequest(webview2::WebResourceRequestedArgs& request);
    void PageCompleted(webview2::NavigationCompletedArgs& arguments);
    void NewWindowRequested(webview2::NewWindowRequestedArgs& arguments);
    void StatusTextChanged();

    WebView2Runtime& m_runtime;
    webview2::Controller* m_controller;
    webview2::WebView* m_webView { nullptr };
    BrowserEvents m_events;
    uint32_t m_downloadControl { 0 };
    bool m_seamless { false };
    bool m_scrollBarsHidden { false };
    double m_nextZoom { 1.0 };
    // False from the host's end on, for the handlers that the runtime may still hold.
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
    // The script of the hidden elements that the runtime runs at each new document. The runtime takes a script
    // up only once it has answered with its id: until it has answered for every script, the page asked for
    // waits, and a script that a newer look replaced before its id came is taken away as the id comes.
    struct HidingScript {
        std::wstring id;
        bool replaced { false };
    };
    void ForgetHidingScript();
    void NavigateNow(const std::string& address);
    std::shared_ptr<HidingScript> m_hidingScript;
    int m_scriptsUnanswered { 0 };
    std::string m_waitingAddress;
};

// The address of a list entry as the runtime takes it: addresses as written, files as file addresses.
std::wstring WebView2AddressOf(const std::string& entry);

} // namespace websaver
