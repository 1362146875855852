#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace websaver {

// The entry in the user's XDG autostart folder that starts the idle watcher with the session: one watcher,
// for one saver, per session.
constexpr std::string_view AutostartEntryName = "websaver-idle.desktop";
constexpr int DefaultIdleMinutes = 10;

// The minutes of idle that start the show: a whole number from 1 to 1440 (a day); nothing for anything else.
std::optional<int> IdleMinutesOf(std::string_view text);

// The entry that runs the watcher program for the saver program after the minutes given.
std::string AutostartEntry(const std::string& saverName, const std::string& watcher, const std::string& saver,
                           int minutes);

// What an entry that websaver-make wrote starts; nothing for an entry of anything else.
struct AutostartState {
    std::string saver;
    int minutes { DefaultIdleMinutes };
};
std::optional<AutostartState> AutostartStateOf(std::string_view entry);

// An argument of an entry's Exec line: quoted where it needs to be, as the desktop entry format says.
std::string DesktopExecArgument(std::string_view argument);

// The name of the one idle watcher of a session, the same for every spelling of its display: on Wayland the
// compositor's socket as a path (WAYLAND_DISPLAY is a name in XDG_RUNTIME_DIR or a path), on X11 the server's
// number with its host, where ":0", ":0.1" and "unix:0" are one server. Empty where neither is named.
std::string IdleWatcherInstanceName(std::string_view waylandDisplay, std::string_view runtimeFolder,
                                    std::string_view xDisplay);

// "1 minute", "10 minutes".
std::string MinutesText(int minutes);

// Whether the desktop in use runs the entries of the autostart folder with each session, as the desktops of
// GNOME, KDE, Xfce and their kin do; compositors such as sway start programs from a line of their own
// configuration instead, which lineFormat gives ("{}" stands for the command) for the file under the user's
// configuration folder.
enum class AutostartEntries { Run, NotRun, Unknown };
struct SessionStartup {
    AutostartEntries entries { AutostartEntries::Unknown };
    std::string_view desktop;
    std::string_view configFile;
    std::string_view lineFormat;
};
// currentDesktop: XDG_CURRENT_DESKTOP, a list of names separated by ':'.
SessionStartup SessionStartupOf(std::string_view currentDesktop);
// The line that starts the command with the session, for a desktop that does not run autostart entries.
std::string SessionStartupLine(const SessionStartup& startup, std::string_view command);

} // namespace websaver
