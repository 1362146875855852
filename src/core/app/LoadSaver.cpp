/*
 * Builds the LoadedSaver that start-up hands to a front end. The paths come first because they
 * name the settings file, and every later value is read through that one IniFile. Data kept under
 * an older spelling of the saver's name is then moved, before the browser profile folder is put
 * into the result.
 */
#include "core/app/LoadSaver.h"

#include "core/settings/BrowserProfile.h"
#include "core/settings/SaverSettingsFile.h"
#include "platform/PathConventions.h"
#include "platform/UserFolders.h"
#include "util/PathText.h"
#include "util/Random.h"
#include "util/TextReplace.h"

namespace websaver {

LoadedSaver LoadSaver(const std::string& programPath, const RegistryView& localMachine,
                      const InstallFallbacks& fallbacks, const DroppedEntryReport& report) {
    SeedSaverRandomFromClock();
    LoadedSaver saver;
    saver.Paths = InitSaverPaths(programPath, localMachine, fallbacks);
    saver.SettingsIni = std::make_unique<IniFile>(saver.Paths.SettingsFile);
    // Lives until LoadSaver returns, so all the reads below fall within its scope.
    IniFile::ConsistentReads reading(*saver.SettingsIni);
    const MediaFolders folders { saver.Paths.ExeFolder, saver.Paths.InstallFolder };
    ReadMediaSection(*saver.SettingsIni, MediaListKind::Music, folders, saver.SaverSettings.MusicList, report);
    ReadMediaSection(*saver.SettingsIni, MediaListKind::Web, folders, saver.SaverSettings.WebList, report);
    ReadSaverSettings(*saver.SettingsIni, saver.Paths.InstallFolder, saver.SaverSettings);
    saver.SettingsProblem = saver.SettingsIni->ReadProblem();
    const std::string dataFolder = UserDataFolder();
    // Not tied to KeepsLogin, because the cached page list moves here as well as the browser
    // profile.
    if (!dataFolder.empty())
        MoveKeptDataToTheSaversName(saver.Paths, dataFolder);
    if (KeepsLogin(*saver.SettingsIni) && !dataFolder.empty())
        saver.BrowserProfileFolder = SaverProfileFolder(saver.Paths, dataFolder);
    saver.SeamlessPageChange = ChangesPagesSeamlessly(*saver.SettingsIni);
    saver.Screens = ScreenModeOf(*saver.SettingsIni);
    saver.Engine = EngineChoiceOf(*saver.SettingsIni);
    // Needs the web list that ReadMediaSection filled above.
    saver.PageOptions = ReadPageOptions(*saver.SettingsIni, saver.SaverSettings.WebList);
    saver.PagesFrom = RemoteListSettingsOf(*saver.SettingsIni);
    return saver;
}

void MoveKeptDataToTheSaversName(const SaverPaths& paths, const std::string& userDataFolder) {
    const std::string identity = SaverIdentity(paths);
    const std::string spelled = SpelledSaverIdentity(paths);
    if (identity == spelled)
        return;
    for (const std::string& kept :
         { SaverProfileFolder(paths, userDataFolder), CachedPageListPath(paths, userDataFolder) }) {
        // Works backwards from the present path: if the identity is "b" and the spelling "a", a
        // kept "x-b" is looked for as "x-a" in the same folder.
        const std::string old = JoinPath(FolderPart(kept), ReplaceEvery(FileNamePart(kept), identity, spelled));
        MoveToFreePath(old, kept);
    }
}

} // namespace websaver
