#pragma once

#include <cstdint>

#include "core/settings/SaverSetting.h"
#include "core/show/ShowBrowser.h"

namespace websaver {

// The browser's download-control flags.
constexpr uint32_t DLCTL_DLIMAGES = 0x00000010;
constexpr uint32_t DLCTL_VIDEOS = 0x00000020;
constexpr uint32_t DLCTL_BGSOUNDS = 0x00000040;
constexpr uint32_t DLCTL_NO_SCRIPTS = 0x00000080;
constexpr uint32_t DLCTL_NO_JAVA = 0x00000100;
constexpr uint32_t DLCTL_NO_RUNACTIVEXCTLS = 0x00000200;
constexpr uint32_t DLCTL_NO_DLACTIVEXCTLS = 0x00000400;
constexpr uint32_t DLCTL_FORCEOFFLINE = 0x10000000;
constexpr uint32_t DLCTL_SILENT = 0x40000000;
constexpr uint32_t DLCTL_OFFLINE = 0x80000000;

// The host's user-interface flags.
constexpr uint32_t DOCHOSTUIFLAG_NO3DBORDER = 0x00000004;
constexpr uint32_t DOCHOSTUIFLAG_SCROLL_NO = 0x00000008;

// Sets every flag that the show uses from the settings, one step at a time, each passed on at once.
void ApplyBrowserOptions(const TSaverSetting& settings, ShowBrowser& browser);

} // namespace websaver
