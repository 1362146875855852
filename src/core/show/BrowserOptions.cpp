/*
 * Turns the saver's settings into the browser's two words of flags and its offline switch. Each
 * word is built up flag by flag and sent whole after every step, so the browser sees the
 * intermediate values and keeps the last.
 */
#include "core/show/BrowserOptions.h"

namespace websaver {

namespace {

uint32_t WithFlag(uint32_t word, uint32_t flag, bool set) {
    return set ? (word | flag) : (word & ~flag);
}

} // namespace

void ApplyBrowserOptions(const TSaverSetting& settings, ShowBrowser& browser) {
    // A new browser downloads images, videos and background sounds and has no user-interface flag.
    uint32_t download = DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_BGSOUNDS;
    uint32_t userInterface = 0;
    const struct {
        uint32_t flag;
        bool set;
    } downloadSteps[] = {
        { DLCTL_SILENT, true },
        { DLCTL_DLIMAGES, settings.WebImage },
        { DLCTL_BGSOUNDS, settings.WebSound },
        { DLCTL_VIDEOS, settings.WebVideo },
        { DLCTL_NO_SCRIPTS, !settings.WebScript },
        { DLCTL_NO_JAVA, !settings.WebScript },
        { DLCTL_NO_RUNACTIVEXCTLS, !settings.WebActiveX },
        { DLCTL_NO_DLACTIVEXCTLS, !settings.WebActiveX },
        { DLCTL_FORCEOFFLINE, settings.WebOffline },
        { DLCTL_OFFLINE, settings.WebOffline },
    };
    // The word starts as 0x70, so the silent step sends 0x40000070; with images off the next sends
    // 0x40000060. Settings that allow something, such as scripts, are negated in the table where
    // the flag forbids it.
    for (const auto& step : downloadSteps) {
        download = WithFlag(download, step.flag, step.set);
        browser.SetDownloadOptions(download);
    }
    browser.SetOffline(settings.WebOffline);
    userInterface = WithFlag(userInterface, DOCHOSTUIFLAG_SCROLL_NO, settings.WebHideScrollBar);
    browser.SetUserInterfaceOptions(userInterface);
    userInterface = WithFlag(userInterface, DOCHOSTUIFLAG_NO3DBORDER, settings.WebFlatBorder);
    browser.SetUserInterfaceOptions(userInterface);
}

} // namespace websaver
