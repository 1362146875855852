#pragma once

#include <windows.h>

#include <exdisp.h>
#include <memory>
#include <string>

#include "core/show/PageChangeMachine.h"
#include "win32/show/FormBrowser.h"
#include "win32/toolkit/ComPointer.h"

namespace websaver {

class BrowserSite;

// The show's browser: the system's WebBrowser control, hosted in a child window of the form with plain
// OLE. The site answers the control's questions (the download-control word as the ambient property, the
// user-interface flags through the document host) and turns its events into the core's, through the page change
// machine of one view.
class WebBrowserHost final : public FormBrowser {
public:
    // Throws std::runtime_error when the control cannot be created.
    WebBrowserHost(HWND parent, BrowserEvents events);
    ~WebBrowserHost() override;
    WebBrowserHost(const WebBrowserHost&) = delete;
    WebBrowserHost& operator=(const WebBrowserHost&) = delete;

    void SetDownloadOptions(uint32_t downloadControl) override;
    void SetUserInterfaceOptions(uint32_t hostFlags) override;
    void SetOffline(bool offline) override;
    void Navigate(const std::string& address) override;
    void SetSeamlessPageChange(bool seamless) override;
    void SetPageSoundMuted(bool muted) override;

    HWND Window() const { return m_window; }
    void MoveTo(const RECT& area, UINT dpi) override;

private:
    void ReleaseAll();
    void Do(const PageChangeSteps& steps);
    void Do(ViewStep step);
    void NavigateNow(const std::wstring& address);
    // Whether the document whose load ended is the page itself rather than one of its frames.
    bool IsThePage(IDispatch* document) const;
    std::string Title() const;

    HWND m_window { nullptr };
    BrowserSite* m_site { nullptr };
    ComPointer<IOleObject> m_object;
    ComPointer<IWebBrowser2> m_browser;
    ComPointer<IConnectionPoint> m_events;
    DWORD m_eventsCookie { 0 };
    uint32_t m_downloadControl { 0 };
    bool m_soundMuted { false };
    BrowserEvents m_showEvents;
    PageChangeMachine m_change { 1 };
    std::string m_nextAddress;
    std::wstring m_askedAddress;
};

} // namespace websaver
