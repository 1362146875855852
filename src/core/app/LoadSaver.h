#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/settings/BrowserEngine.h"
#include "core/settings/IniFile.h"
#include "core/settings/MediaLists.h"
#include "core/settings/PageOptions.h"
#include "core/settings/RemotePageList.h"
#include "core/settings/SaverPaths.h"
#include "core/settings/SaverSetting.h"
#include "core/settings/ScreenMode.h"

namespace websaver {

// What the load sequence gives every mode: the paths, the one settings object and the settings record
// with its media lists.
struct LoadedSaver {
    SaverPaths Paths;
    std::unique_ptr<IniFile> SettingsIni;
    TSaverSetting SaverSettings;
    // Why the settings file gave only defaults, to be said on standard error; nothing when it was read.
    std::optional<std::string> SettingsProblem;
    // Where the show keeps its browser's cookies and storage when the saver keeps its login; empty for a
    // show that starts afresh and forgets everything.
    std::string BrowserProfileFolder;
    bool SeamlessPageChange { true };
    ScreenMode Screens { ScreenMode::Primary };
    EngineChoice Engine { EngineChoice::Auto };
    // Options of the pages of the list that have any of their own.
    PageOptionsByAddress PageOptions;
    // A list of pages kept at an address of its own, if the saver names one.
    RemoteListSettings PagesFrom;
    // The screen of a saver that the locker started, which answers the locker on its standard streams; only
    // the primary screen's (0) plays the music and the pages' sound.
    std::optional<uint32_t> LockedSaverScreen;
};

LoadedSaver LoadSaver(const std::string& programPath, const RegistryView& localMachine,
                      const InstallFallbacks& fallbacks, const DroppedEntryReport& report = {});

// Earlier versions named what they kept for a saver (its browser profile, its list's last good copy) after
// its path as it was spelled, so that "./Ocean" and "/home/ann/savers/Ocean" kept two of each. What was kept
// under the name of this spelling moves to the saver's one name, unless something is there already.
void MoveKeptDataToTheSaversName(const SaverPaths& paths, const std::string& userDataFolder);

} // namespace websaver
