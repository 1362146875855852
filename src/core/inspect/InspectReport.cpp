/*
 * Turns a loaded saver, its list of pages kept elsewhere and its dropped entries into plain text
 * for reading. FormatInspection writes section after section, and its settings section follows the
 * settings table, so a row added there shows up without a change here. FormatRemoteList makes a
 * separate section that compares the saver's address with the cached copy's before it lists that
 * copy's pages. The functions return new strings and keep no state between calls.
 */
#include "core/inspect/InspectReport.h"

#include <ctime>

namespace websaver {

namespace {

// The row's type chooses which kind of member pointer is taken out of row.field, so the two have
// to agree. A colour is stored as an int32_t and prints in decimal: 0x0000FF comes out as 255.
std::string FieldText(const SettingRow& row, const TSaverSetting& settings) {
    switch (row.type) {
    case SettingType::Boolean:
        return settings.*std::get<bool TSaverSetting::*>(row.field) ? "1" : "0";
    case SettingType::Integer:
    case SettingType::Colour:
        return std::to_string(settings.*std::get<int32_t TSaverSetting::*>(row.field));
    case SettingType::Position:
        // The uint8_t is promoted to int here, so 5 prints as the digit "5" and not as the
        // character with code 5.
        return std::to_string(settings.*std::get<uint8_t TSaverSetting::*>(row.field));
    case SettingType::Text:
        return settings.*std::get<std::string TSaverSetting::*>(row.field);
    }
    // A type without a case above gives an empty value, and its key is still printed.
    return {};
}

// The heading is written even when the list is empty.
void AppendList(std::string& out, std::string_view heading, const std::vector<std::string>& entries) {
    out.append(heading).append("\n");
    for (const std::string& entry : entries)
        out.append(entry).append("\n");
}

} // namespace

std::string FormatInspection(const LoadedSaver& saver, int32_t hourNow) {
    std::string out = "[Paths]\n";
    out += "ExeFolder=" + saver.Paths.ExeFolder + "\n";
    out += "SaverName=" + saver.Paths.SaverName + "\n";
    out += "SettingsFile=" + saver.Paths.SettingsFile + "\n";
    out += "InstallFolder=" + saver.Paths.InstallFolder + "\n";
    out += "[Settings]\n";
    for (const SettingRow& row : SaverSettingTable())
        out.append(row.key).append("=").append(FieldText(row, saver.SaverSettings)).append("\n");
    AppendList(out, "[MusicList]", saver.SaverSettings.MusicList);
    AppendList(out, "[WebList]", saver.SaverSettings.WebList);
    // The options of pages of their own, as the show reads them: a page, then its options, one a line.
    out += "[PageOptions]\n";
    // Options are indented by two spaces to tell them from page lines. Those left unset are
    // skipped, so a page may stand alone.
    for (const auto& [page, options] : saver.PageOptions) {
        out += page + "\n";
        if (options.displaySeconds)
            out += "  Time=" + std::to_string(*options.displaySeconds) + "\n";
        if (options.zoomPercent)
            out += "  Zoom=" + std::to_string(*options.zoomPercent) + "\n";
        if (!options.hiddenElements.empty())
            out += "  Hide=" + options.hiddenElements + "\n";
        if (options.hours) {
            out +=
                "  Hours=" + std::to_string(options.hours->first) + "-" + std::to_string(options.hours->second) + "\n";
            out += std::string("  ShownNow=") + (options.ShownAtHour(hourNow) ? "1" : "0") + "\n";
        }
        // ScrollToFit is a marker, not a distance, so it prints as a word.
        if (options.scroll)
            out += "  Scroll=" + (*options.scroll == ScrollToFit ? "fit" : std::to_string(*options.scroll)) + "\n";
        if (options.reloadSeconds)
            out += "  Reload=" + std::to_string(*options.reloadSeconds) + "\n";
    }
    // The saver's own options of its show, as the show takes them.
    out += "[Show]\n";
    // The std::string is needed: both other operands are char pointers, which cannot be added.
    out += std::string("Seamless=") + (saver.SeamlessPageChange ? "1" : "0") + "\n";
    out += "Screens=" + std::string(ScreenModeName(saver.Screens)) + "\n";
    out += "Engine=" + std::string(EngineChoiceName(saver.Engine)) + "\n";
    return out;
}

std::string FormatRemoteList(const RemoteListSettings& settings, const std::optional<CachedPageList>& cached) {
    if (settings.address.empty())
        return {};
    std::string out = "[PagesFrom]\n";
    out += "Address=" + settings.address + "\n";
    out += std::string("Mode=") + (settings.mode == RemoteListMode::Append ? "append" : "replace") + "\n";
    // The count is taken as milliseconds and the division drops the rest: 90500 prints as 90s.
    out += "Refresh=" + std::to_string(settings.refresh.count() / 1000) + "s\n";
    // A copy fetched from another address says nothing about this one, so after a change of
    // address the list counts as never fetched.
    if (!cached || cached->address != settings.address) {
        out += "Fetched=never\n";
        return out;
    }
    const std::time_t fetched = static_cast<std::time_t>(cached->fetchedAt);
    // The "?" stays if gmtime cannot represent the time and returns null.
    char when[32] = "?";
    if (const std::tm* utc = std::gmtime(&fetched))
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", utc);
    out += std::string("Fetched=") + when + "\n";
    // The cached text is parsed anew; if it yields no list, the time is still shown, without Page
    // lines.
    const ParsedPageList parsed = ParseRemotePageList(cached->text);
    for (const std::string& page : parsed.list ? parsed.list->pages : std::vector<std::string> {})
        out += "Page=" + page + "\n";
    return out;
}

std::string DescribeDroppedEntry(std::string_view section, std::string_view key, DroppedBecause reason) {
    std::string_view why;
    switch (reason) {
    case DroppedBecause::DidNotResolve:
        why = "no such address, folder or file";
        break;
    case DroppedBecause::SwitchedOff:
        why = "switched off";
        break;
    case DroppedBecause::ResourceEntryOfWeb:
        why = "resource entries cannot be shown as pages";
        break;
    }
    return std::string(section) + ": dropped \"" + std::string(key) + "\": " + std::string(why);
}

} // namespace websaver
