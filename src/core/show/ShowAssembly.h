#pragma once

#include <memory>
#include <optional>

#include "core/app/LoadSaver.h"
#include "core/app/ShowGuards.h"
#include "core/app/StartupPlan.h"
#include "core/music/MediaControlPlayer.h"
#include "core/music/ShowMusic.h"
#include "core/show/ShowState.h"
#include "core/show/ShowView.h"
#include "core/show/WebShow.h"
#include "util/Timer.h"

namespace websaver {

// What the show's form works with, made by the core for every front end.
struct ShowParts {
    const LoadedSaver& saver;
    ShowState& state;
    ShowMusic& music;
    ShowGuards& guards;
    // The saver's own options of its show.
    OwnShowOptions own;
};

// What only a front end does for a show.
class ShowToolkit {
public:
    virtual ~ShowToolkit() = default;
    virtual std::unique_ptr<Timer> MakeTimer() = 0;
    virtual std::unique_ptr<MediaControlPlayer> MakeMediaControlPlayer() = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    // Asks the user for the system's screensaver password over the owner window: true when it was right,
    // nothing when the system has no such check.
    virtual std::optional<bool> VerifyPassword(WindowHandle owner) = 0;
    // Shows the form of the show and returns when the show has ended, with the program's exit code.
    virtual int RunShowForm(const ShowParts& parts) = 0;
};

// The saver's own options of its show, as its settings file gives them, with the list of pages kept elsewhere
// that the show takes, if any.
OwnShowOptions OwnShowOptionsOf(const LoadedSaver& saver, RemotePageSource* pagesFrom = nullptr);

// The show of a saver on every system: its music, the screensaver state, the cursor and the password
// check behind the guards that the plan names, and the toolkit's form over them.
int RunAssembledShow(const LoadedSaver& saver, ShowGuardKind guardKind, ShowToolkit& toolkit);

} // namespace websaver
