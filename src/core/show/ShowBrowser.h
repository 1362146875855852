#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/WindowHandle.h"
#include "util/Made.h"

namespace websaver {

// What the show needs of its embedded browser. Navigate returns at once; the end of loading comes back
// as a document-complete event on the GUI thread.
class ShowBrowser {
public:
    virtual ~ShowBrowser() = default;
    virtual void SetDownloadOptions(uint32_t downloadControl) = 0;
    virtual void SetUserInterfaceOptions(uint32_t hostFlags) = 0;
    virtual void SetOffline(bool offline) = 0;
    virtual void Navigate(const std::string& address) = 0;
    // Seamless: each page loads out of sight, and takes the place of the page on the screen only when it
    // has loaded; a page that fails is never shown. A browser that cannot do so shows each page as it loads.
    virtual void SetSeamlessPageChange(bool /*seamless*/) {}
    // How the page asked for next looks: its zoom in percent, and CSS selectors of its elements that never
    // show. A browser that cannot do so shows the page as it is.
    virtual void SetPageLook(int32_t /*zoomPercent*/, const std::string& /*hiddenElements*/) {}
    // How the page asked for next moves once it is on the screen: down at pixelsPerSecond, or from its top to its
    // bottom over overSeconds; still when both are 0. A browser that cannot do so leaves the page still.
    virtual void SetPageScroll(int32_t /*pixelsPerSecond*/, int32_t /*overSeconds*/) {}
    // A browser beside the one whose pages may be heard keeps its pages silent. A browser that cannot do so
    // lets them play.
    virtual void SetPageSoundMuted(bool /*muted*/) {}
    // Whether the page's new windows are refused. A browser that asks OnNewWindow2 at each needs nothing more;
    // one in another process, which cannot ask while the page waits, takes the answer as a setting.
    virtual void SetPopupsStopped(bool /*stopped*/) {}
};

// What the browser reports, on the GUI thread.
struct BrowserEvents {
    std::function<void(bool& cancel)> OnNewWindow2;
    std::function<void(const std::string& text)> OnStatusTextChange;
    std::function<void(const std::string& text)> OnTitleChange;
    std::function<void()> OnDocumentComplete;
    std::function<void()> OnRenderProcessGone;
    // The page asked for last could not be had: no connection, no such host, a refused certificate, an HTTP
    // error status. Nothing of it is on the screen.
    std::function<void()> OnNavigateError;
    // A window of the page's own (a colour chooser) is about to show.
    std::function<void(WindowHandle dialog)> OnShowDialog;
};

// Creates the browser of a screen (0 for the primary one, the show form's own) as a child of the window that
// the show has on that screen; nothing, with the reason, when no browser can be created.
using BrowserFactory = std::function<Made<std::unique_ptr<ShowBrowser>>(size_t screen)>;

} // namespace websaver
