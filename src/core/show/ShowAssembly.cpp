/*
 * Puts together what one show needs and runs it: state, music, guards and, when configured, the
 * remote page list. All of it lives on the stack of RunAssembledShow and is lent to the form by
 * reference or pointer, so it lasts until RunShowForm returns.
 */
#include "core/show/ShowAssembly.h"

#include "core/music/BackgroundMusic.h"
#include "core/music/MPEGPlay.h"
#include "platform/Registry.h"
#include "platform/ScreensaverSuspension.h"
#include "platform/UserFolders.h"

namespace websaver {

OwnShowOptions OwnShowOptionsOf(const LoadedSaver& saver, RemotePageSource* pagesFrom) {
    // The options point into saver and at pagesFrom, so both must outlive them. A missing
    // LockedSaverScreen counts as 0, hence as not locked.
    return { saver.SeamlessPageChange ? PageChange::Seamless : PageChange::AsLoaded,
             &saver.PageOptions,
             {},
             saver.Screens,
             pagesFrom,
             saver.LockedSaverScreen.value_or(0) > 0 };
}

int RunAssembledShow(const LoadedSaver& saver, ShowGuardKind guardKind, ShowToolkit& toolkit) {
    ShowState state;
    BackgroundMusic music(
        { [&toolkit] { return std::make_unique<TMPEGPlayer>([&toolkit] { return toolkit.MakeTimer(); }); },
          [&toolkit] { return toolkit.MakeMediaControlPlayer(); } });
    music.UseMciForMp3 = saver.SaverSettings.MediaPlayerMp3;

    ScreensaverSuspension suspension;
    CursorDisplayCount cursor([&toolkit](bool visible) { toolkit.SetCursorVisible(visible); });
    auto currentUser = OpenSystemRegistry(RegistryHive::CurrentUser);
    SystemShowGuards systemGuards({ [&suspension](bool running) { suspension.SetRunning(running); }, cursor,
                                    *currentUser,
                                    [&toolkit](WindowHandle owner) { return toolkit.VerifyPassword(owner); } });
    HostedShowGuards hostedGuards;
    // Both guards are built, but only the chosen one reaches the form; the cast gives the two
    // branches a common type.
    ShowGuards& guards = guardKind == ShowGuardKind::Host ? static_cast<ShowGuards&>(hostedGuards) : systemGuards;
    // The list kept elsewhere is read from its last good copy before the first page, and fetched meanwhile.
    std::unique_ptr<RemotePageSource> pagesFrom;
    const std::string dataFolder = UserDataFolder();
    // Without an address or a data folder the pointer stays null, and no fetching thread starts.
    if (!saver.PagesFrom.address.empty() && !dataFolder.empty())
        pagesFrom = std::make_unique<RemotePageSource>(saver.PagesFrom, CachedPageListPath(saver.Paths, dataFolder),
                                                       FetchPageListFromTheWeb);
    return toolkit.RunShowForm({ saver, state, music, guards, OwnShowOptionsOf(saver, pagesFrom.get()) });
}

} // namespace websaver
