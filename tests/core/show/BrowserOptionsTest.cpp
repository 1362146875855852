/*
 * Checks how ApplyBrowserOptions turns the saver's settings into the browser control's download
 * word, user-interface word and offline switch. Settings start from ApplySettingDefaults, are
 * changed where a test needs it, and reach a FakeBrowser that writes into a ShowLog. The last word
 * in the log is the state the browser is left in, so the tests judge by back() and look at the
 * number of entries only for the defaults.
 */
#include <gtest/gtest.h>

#include "core/show/BrowserOptions.h"
#include "core/show/ShowFakes.h"

using namespace websaver;
using namespace websaver::testing_fakes;

TEST(ApplyBrowserOptions, DefaultsGiveSilentImagesVideosSoundsAndNoScrollNoBorder) {
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/");
    ShowLog log;
    FakeBrowser browser(log);
    ApplyBrowserOptions(settings, browser);
    EXPECT_EQ(log.downloadWords.back(), DLCTL_SILENT | DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_BGSOUNDS);
    EXPECT_EQ(log.userInterfaceWords.back(), DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DBORDER);
    EXPECT_FALSE(log.offline);
    // One change a step: ten for the download word, two for the user-interface word.
    EXPECT_EQ(log.downloadWords.size(), 10u);
    EXPECT_EQ(log.userInterfaceWords.size(), 2u);
    EXPECT_EQ(log.downloadWords.front(), DLCTL_SILENT | DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_BGSOUNDS);
}

TEST(ApplyBrowserOptions, EverythingOffAndOffline) {
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/");
    settings.WebImage = settings.WebSound = settings.WebVideo = settings.WebScript = settings.WebActiveX = false;
    settings.WebHideScrollBar = settings.WebFlatBorder = false;
    ShowLog log;
    FakeBrowser browser(log);
    ApplyBrowserOptions(settings, browser);
    EXPECT_EQ(log.downloadWords.back(),
              DLCTL_SILENT | DLCTL_NO_SCRIPTS | DLCTL_NO_JAVA | DLCTL_NO_RUNACTIVEXCTLS | DLCTL_NO_DLACTIVEXCTLS);
    EXPECT_EQ(log.userInterfaceWords.back(), 0u);

    settings.WebOffline = true;
    ShowLog offlineLog;
    FakeBrowser offlineBrowser(offlineLog);
    ApplyBrowserOptions(settings, offlineBrowser);
    EXPECT_EQ(offlineLog.downloadWords.back() & (DLCTL_FORCEOFFLINE | DLCTL_OFFLINE),
              DLCTL_FORCEOFFLINE | DLCTL_OFFLINE);
    // The same word in figures: 0x80000000 offline, 0x40000000 silent and 0x10000000 force-offline
    // make 0xD0000000; the four DLCTL_NO_ bits, 0x80 to 0x400, make 0x780.
    EXPECT_EQ(offlineLog.downloadWords.back(), 0xD0000780u);
    EXPECT_TRUE(offlineLog.offline);
}
