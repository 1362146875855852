/*
 * Writes and reads the desktop entry that starts the idle watcher at login, and works out how the
 * current desktop starts programs. AutostartEntry stores the saver and the minutes twice: in the
 * Exec line for the desktop, and under private keys from which AutostartStateOf recovers them
 * without undoing the Exec quoting. SessionStartupOf looks up the desktop's name, and
 * SessionStartupLine fills in the command for desktops that need a configuration line.
 * IdleWatcherInstanceName derives a name from the display, so that watchers of one session arrive
 * at the same one.
 */
#include "core/make/IdleAutostart.h"

#include <algorithm>
#include <charconv>

#include "util/TextCase.h"
#include "util/TextReplace.h"

namespace websaver {

namespace {

// The closing "=" is part of the key, so that a longer key with the same beginning does not match.
constexpr std::string_view SaverKey = "X-websaver-Saver=";
constexpr std::string_view MinutesKey = "X-websaver-Minutes=";
constexpr int MostIdleMinutes = 24 * 60;

// Returns the rest of the first line that begins with the key, less a trailing carriage return.
// The result is a view into entry and must not outlive it.
std::optional<std::string_view> ValueOf(std::string_view entry, std::string_view key) {
    for (size_t begin = 0; begin < entry.size();) {
        const size_t end = std::min(entry.find('\n', begin), entry.size());
        std::string_view line = entry.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.substr(0, key.size()) == key)
            return line.substr(key.size());
        begin = end + 1;
    }
    return std::nullopt;
}

// The desktops known to run the autostart folder's entries, and those that start programs by a line of their
// own configuration, under the names they give XDG_CURRENT_DESKTOP.
constexpr std::string_view DesktopsThatRunEntries[] = { "GNOME",      "KDE",      "XFCE",          "MATE",
                                                        "X-Cinnamon", "Cinnamon", "LXDE",          "LXQt",
                                                        "Budgie",     "Unity",    "Pantheon",      "Deepin",
                                                        "DDE",        "UKUI",     "Enlightenment", "COSMIC" };
// The "{}" in a line format marks where SessionStartupLine puts the command.
constexpr SessionStartup DesktopsWithLines[] = {
    { AutostartEntries::NotRun, "sway", "sway/config", "exec {}" },
    { AutostartEntries::NotRun, "i3", "i3/config", "exec --no-startup-id {}" },
    { AutostartEntries::NotRun, "Hyprland", "hypr/hyprland.conf", "exec-once = {}" },
    { AutostartEntries::NotRun, "river", "river/init", "{} &" },
    { AutostartEntries::NotRun, "labwc", "labwc/autostart", "{} &" },
};

} // namespace

// A Wayland display takes precedence over an X one. "wayland-1" in "/run/user/1000" gives
// "websaver-idle-_run_user_1000_wayland_1"; an absolute display path is used without the folder.
std::string IdleWatcherInstanceName(std::string_view waylandDisplay, std::string_view runtimeFolder,
                                    std::string_view xDisplay) {
    std::string session;
    if (!waylandDisplay.empty()) {
        session = waylandDisplay.front() == '/' ? std::string(waylandDisplay)
                                                : std::string(runtimeFolder) + "/" + std::string(waylandDisplay);
    } else if (const size_t colon = xDisplay.rfind(':'); colon != std::string_view::npos) {
        // host:display.screen; every screen of a server shares its input, and so its idle time.
        std::string_view host = xDisplay.substr(0, colon);
        // The screen is cut off and a "unix" host dropped, so ":0", ":0.1" and "unix:0" all give
        // "websaver-idle-x_0".
        std::string_view number = xDisplay.substr(colon + 1);
        number = number.substr(0, number.find('.'));
        if (host == "unix")
            host = {};
        session = "x" + AsciiLowered(host) + ":" + std::string(number);
    }
    if (session.empty())
        return "websaver-idle";
    std::string name = "websaver-idle-";
    for (const char c : session) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += plain ? c : '_';
    }
    return name;
}

std::string MinutesText(int minutes) {
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

SessionStartup SessionStartupOf(std::string_view currentDesktop) {
    // The value is a colon-separated list, and the first known name in it decides: in
    // "ubuntu:GNOME" the first part matches nothing and the second gives Run. Moving begin on
    // before the empty-part test keeps the loop from standing still.
    for (size_t begin = 0; begin <= currentDesktop.size();) {
        const size_t end = std::min(currentDesktop.find(':', begin), currentDesktop.size());
        const std::string_view name = currentDesktop.substr(begin, end - begin);
        begin = end + 1;
        if (name.empty())
            continue;
        for (const std::string_view runs : DesktopsThatRunEntries) {
            // Returns the table's own spelling, which lives as long as the program, and not a view
            // into the caller's text.
            if (EqualsIgnoringAsciiCase(name, runs))
                return { AutostartEntries::Run, runs, {}, {} };
        }
        for (const SessionStartup& startup : DesktopsWithLines) {
            if (EqualsIgnoringAsciiCase(name, startup.desktop))
                return startup;
        }
    }
    return {};
}

std::string SessionStartupLine(const SessionStartup& startup, std::string_view command) {
    return ReplaceEvery(startup.lineFormat, "{}", command);
}

std::optional<int> IdleMinutesOf(std::string_view text) {
    int minutes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes);
    // The whole text must be a number from 1 to 1440, a day's minutes: "90" passes, while "0",
    // "1441" and "10m" are refused.
    if (error != std::errc() || end != text.data() + text.size() || minutes < 1 || minutes > MostIdleMinutes)
        return std::nullopt;
    return minutes;
}

// The Exec line's reserved characters are quoted, and a percent sign, which names a field code, is doubled.
std::string DesktopExecArgument(std::string_view argument) {
    // An empty argument is quoted too, since bare it would vanish from the Exec line.
    const bool plain = !argument.empty() && argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`%=") == std::string::npos;
    if (plain)
        return std::string(argument);
    std::string quoted = "\"";
    for (const char c : argument) {
        // The backslash goes before the character and the second percent sign after it: a$b
        // becomes "a\$b" and 50% becomes "50%%", quotes included.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return quoted + "\"";
}

// The watcher takes seconds, so 10 minutes appear as 600 in the Exec line but as 10 under the
// minutes key. The saver is quoted in Exec and left as it is under its own key.
std::string AutostartEntry(const std::string& saverName, const std::string& watcher, const std::string& saver,
                           int minutes) {
    // Desktop entries are UTF-8 text; the keys' values stay plain so that the entry reads back as written.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=websaver idle watcher\n"
           "Comment=Starts the screensaver " +
           saverName + " after " + MinutesText(minutes) +
           " without input\n"
           "Exec=" +
           DesktopExecArgument(watcher) + " " + std::to_string(minutes * 60) + " " + DesktopExecArgument(saver) +
           "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n" +
           std::string(SaverKey) + saver + "\n" + std::string(MinutesKey) + std::to_string(minutes) + "\n";
}

// An entry lacking either key, with an empty saver or with minutes out of range gives nothing. The
// saver is copied into the result, which may therefore outlive entry.
std::optional<AutostartState> AutostartStateOf(std::string_view entry) {
    const auto saver = ValueOf(entry, SaverKey);
    const auto minutes = ValueOf(entry, MinutesKey);
    if (!saver || !minutes || saver->empty())
        return std::nullopt;
    const auto parsed = IdleMinutesOf(*minutes);
    if (!parsed)
        return std::nullopt;
    return AutostartState { std::string(*saver), *parsed };
}

} // namespace websaver
