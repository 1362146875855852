/*
 * Checks pages, music paths and KEY=VALUE options and writes them into a saver's settings file,
 * where each list is an ini section whose keys are the entries and whose values switch them on.
 * The checking functions return or throw MakeError without touching the file; the writing
 * functions take their input as already checked. AddEntries and RemoveEntries leave the flush to
 * their caller, while WriteNewSaver ends with its own. A key that differs only in case from
 * another counts as the same key to the file, so both list functions refuse such pairs.
 */
#include "core/make/SaverMaking.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "core/settings/BrowserEngine.h"
#include "core/settings/PageOptions.h"
#include "core/settings/RemotePageList.h"
#include "core/settings/SaverSettingsFile.h"
#include "core/settings/ScreenMode.h"
#include "platform/FileQueries.h"
#include "platform/PathConventions.h"
#include "util/PathText.h"
#include "util/TextCase.h"
#include "util/TextEncoding.h"
#include "util/TextReplace.h"

namespace websaver {

namespace {

// Both bounds are inclusive. The key must be spelled exactly as in the settings table, since
// ParseOptionAssignment compares the two with ==; an entry with another spelling would limit
// nothing.
struct OptionLimits {
    std::string_view key;
    int32_t least;
    int32_t most;
};

// The ranges that the configuration dialog and the reading rules give; other integers take any value.
constexpr OptionLimits Limits[] = {
    { "WebInterval", 1, 10000 },
    { "WebMaxInterval", 1, 10000 },
    { "Position", 0, 5 },
};

// What the players take: MP3 and its relatives through the decoder, the rest through the system's media
// player.
bool IsAudioFileName(std::string_view path) {
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/music.d/track" has its last dot in
    // "music.d" and so no extension.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return false;
    const std::string extension = AsciiLowered(path.substr(dot + 1));
    constexpr std::string_view Audio[] = { "mp3", "mp2", "mp1", "mpa",  "wav", "wma", "ogg",  "oga", "opus", "flac",
                                           "m4a", "aac", "mid", "midi", "rmi", "aif", "aiff", "au",  "snd" };
    return std::find(std::begin(Audio), std::end(Audio), extension) != std::end(Audio);
}

// Refuses empty text whatever the parser makes of it, then checks the range with both ends
// allowed: WebInterval=1 passes, WebInterval=0 throws with the range 1 to 10000 in the message.
void CheckInteger(std::string_view key, std::string_view value, int32_t least, int32_t most) {
    const auto number = ParseSettingInteger(value);
    if (!number || value.empty())
        throw MakeError(std::string(key) + " takes a whole number, not \"" + std::string(value) + "\"");
    if (*number < least || *number > most)
        throw MakeError(std::string(key) + " must lie between " + std::to_string(least) + " and " +
                        std::to_string(most) + ", not " + std::string(value));
}

} // namespace

void CheckPageAddress(std::string_view address) {
    if (address.empty())
        throw MakeError("an empty address is no page");
    // front() needs at least one character, which the check above ensures. In an ini file a line
    // that begins with "[" opens a section and one that begins with ";" is a comment, so neither
    // could stand as a key.
    if (HasControlCharacters(address) || address.find(']') == 0 || address.front() == '[' || address.front() == ';')
        throw MakeError("\"" + std::string(address) + "\" cannot be written as an entry of the list");
    const size_t colon = address.find("://");
    const std::string scheme = colon == std::string_view::npos ? "" : AsciiLowered(address.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "file") {
        // A bare host name is what people type into a browser's address bar.
        const bool bareHost = colon == std::string_view::npos && address.find('.') != std::string_view::npos &&
                              address.find_first_of("/:") > address.find('.');
        throw MakeError("\"" + std::string(address) + "\" is not an http, https or file address" +
                        (bareHost ? "; did you mean https://" + std::string(address) + "?" : std::string()));
    }
    if (address.find("**") != std::string_view::npos)
        throw MakeError("\"" + std::string(address) + "\" holds \"**\", which the settings file reads as \"=\"");
}

// Replaces each "=", so "p?a=1&b=2" is stored as "p?a**1&b**2". Without this the key would end at
// its first "=" and the rest would be read as the value.
std::string EntryKey(std::string_view entry) {
    return ReplaceEvery(entry, "=", "**");
}

std::string EntryOfKey(std::string_view key) {
    return ReplaceEvery(key, "**", "=");
}

std::string MusicEntryOf(const std::string& path) {
    if (HasControlCharacters(path) || path.find('=') != std::string::npos || path.find("**") != std::string::npos)
        throw MakeError("\"" + path + "\" cannot be written as an entry of the list");
    // Made absolute because a relative path would depend on the working folder of whichever
    // process reads the list later.
    const std::string absolute = AbsolutePath(path);
    if (FolderExists(absolute))
        return EndsWithSeparator(absolute) ? absolute : absolute + FolderSeparator;
    // A file is judged by its extension alone and is not opened. An existing "notes.txt" is
    // refused as no sound file, a missing one as neither file nor folder.
    if (FileExists(absolute)) {
        if (!IsAudioFileName(absolute))
            throw MakeError("\"" + path + "\" is no sound file (MP3, WAV, OGG, FLAC, ...)");
        return absolute;
    }
    throw MakeError("\"" + path + "\" is neither a file nor a folder");
}

std::vector<ListedEntry> ListEntries(IniFile& ini, MediaListKind list) {
    const std::string_view section = SectionOf(list);
    std::vector<ListedEntry> listed;
    // The true is the fallback given to ReadBool. ReadSection is the reading that AddEntries
    // compares with ReadEveryKey, so keys beyond the saver's buffer do not show up here.
    for (const std::string& key : ini.ReadSection(section))
        listed.push_back({ EntryOfKey(key), ini.ReadBool(section, key, true) });
    return listed;
}

namespace {

// The key of the list that the settings file would take for this one: keys compare without regard to case.
std::optional<std::string> KeyOfTheSameName(const std::vector<std::string>& keys, std::string_view key) {
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [&](const std::string& listed) { return EqualsIgnoringAsciiCase(listed, key); });
    if (found == keys.end())
        return std::nullopt;
    return *found;
}

std::string SameNameProblem(std::string_view entry, const std::string& listedKey) {
    return "\"" + std::string(entry) + "\" differs only in case from \"" + EntryOfKey(listedKey) +
           "\" in the list, and a settings file cannot tell the two apart";
}

} // namespace

void AddEntries(IniFile& ini, MediaListKind list, const std::vector<std::string>& entries) {
    const std::string_view section = SectionOf(list);
    for (const std::string& entry : entries) {
        const std::string key = EntryKey(entry);
        // The keys are read again for each entry so that those written earlier in this call count
        // too: adding "x/A" and "x/a" together throws at the second. An exact match goes on to the
        // write, which switches the entry on.
        const auto listed = KeyOfTheSameName(ini.ReadEveryKey(section), key);
        if (listed && *listed != key) {
            // This also drops what the caller wrote before the call and has not flushed, such as
            // the options in WriteNewSaver.
            ini.DiscardWrites();
            throw MakeError(SameNameProblem(entry, *listed));
        }
        ini.WriteString(section, key, "1");
    }
    // The saver reads the list's keys through a buffer of fixed size and loses those beyond it.
    if (ini.ReadSection(section).size() != ini.ReadEveryKey(section).size()) {
        ini.DiscardWrites();
        throw MakeError("the " + std::string(section) + " list would need more than the " +
                        std::to_string(IniFile::KeyListBufferSize) +
                        " bytes that a saver reads of it, and the saver would not see every entry");
    }
}

void RemoveEntries(IniFile& ini, MediaListKind list, const std::vector<std::string>& entries) {
    const std::string_view section = SectionOf(list);
    // Every entry is checked against this one reading before anything is deleted, so a throw
    // leaves the list as it was. An entry given twice passes both checks, and its second deletion
    // simply finds nothing.
    const std::vector<std::string> keys = ini.ReadEveryKey(section);
    for (const std::string& entry : entries) {
        const std::string key = EntryKey(entry);
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            throw MakeError("\"" + entry + "\" is not in the " + std::string(section) + " list");
        // Deleting goes by a name compared without case, so with both "x/A" and "x/a" in the list,
        // removing one could take the other.
        for (const std::string& listed : keys) {
            if (listed != key && EqualsIgnoringAsciiCase(listed, key))
                throw MakeError(SameNameProblem(entry, listed));
        }
    }
    for (const std::string& entry : entries) {
        // Each call removes one line, so the loop goes on until no duplicate of the key is left.
        while (ini.DeleteKey(section, EntryKey(entry))) {
        }
    }
}

OptionAssignment ParsePageOption(std::string_view page, std::string_view assignment) {
    // Only the first "=" splits, so the value may hold more of them; an "=" at position 0 would
    // leave no key.
    const size_t equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0)
        throw MakeError("\"" + std::string(assignment) + "\" is not KEY=VALUE");
    const std::string_view key = assignment.substr(0, equals);
    const std::string_view value = assignment.substr(equals + 1);
    const PageOptionRow* known = PageOptionNamed(key);
    if (!known) {
        std::string keys;
        for (const PageOptionRow& row : PageOptionTable)
            keys += (keys.empty() ? "" : ", ") + std::string(row.key);
        throw MakeError("\"" + std::string(key) + "\" is not an option of a page (" + keys + ")");
    }
    const std::string_view name = known->key;
    // Scratch target: apply runs only to test the value, and the text is returned as it was given.
    // An empty value skips the test because it takes the option away.
    PageOptions read;
    if (!value.empty() && !known->apply(value, read))
        throw MakeError(std::string(name) + " takes " + std::string(known->expected));
    // One place of the buffer is kept back, so the longest value accepted is TextBufferSize - 1.
    if (value.size() >= IniFile::TextBufferSize)
        throw MakeError(std::string(name) + " takes at most " + std::to_string(IniFile::TextBufferSize - 1) +
                        " characters");
    return { PageOptionsSection(page), std::string(name), std::string(value) };
}

namespace {

// An option of the saver's own section, its value checked as the show reads it.
OptionAssignment OwnOptionAssignment(std::string_view own, std::string_view value) {
    // The caller passes the spelling from OwnOptionKeys, not the user's, so plain == is enough
    // here. Screens and Engine are also stored under their canonical value names.
    if (own == ScreensKey) {
        const auto mode = ScreenModeNamed(value);
        if (!mode)
            throw MakeError("Screens takes primary, separate, mirror or span");
        return { std::string(OwnSection), std::string(own), std::string(ScreenModeName(*mode)) };
    }
    if (own == EngineKey) {
        const auto choice = EngineChoiceNamed(value);
        if (!choice)
            throw MakeError("Engine takes auto, webview2 or webbrowser");
        return { std::string(OwnSection), std::string(own), std::string(EngineChoiceName(*choice)) };
    }
    if (own == PagesFromKey && !value.empty() && !IsPageListAddress(value))
        throw MakeError("PagesFrom takes an http or https address");
    if (own == PagesModeKey && !RemoteListModeNamed(value))
        throw MakeError("PagesMode takes replace or append");
    if (own == PagesRefreshKey && !RefreshTimeOf(value))
        throw MakeError("PagesRefresh takes minutes, or seconds ending in s, from 10s to a day");
    // Every key without a check of its own above is a 0 or 1 switch. A key newly added to
    // OwnOptionKeys lands here too, unless it gets its own check and is excluded in this
    // condition.
    if (own != PagesFromKey && own != PagesModeKey && own != PagesRefreshKey)
        CheckInteger(own, value, 0, 1);
    return { std::string(OwnSection), std::string(own), std::string(value) };
}

} // namespace

OptionAssignment ParseOptionAssignment(std::string_view assignment) {
    const size_t equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0)
        throw MakeError("\"" + std::string(assignment) + "\" is not KEY=VALUE");
    const std::string_view key = assignment.substr(0, equals);
    const std::string_view value = assignment.substr(equals + 1);
    if (HasControlCharacters(value))
        throw MakeError(std::string(key) + " takes one line of text");
    // The saver's own keys come before the settings table, so they win if a name is in both.
    for (std::string_view own : OwnOptionKeys) {
        if (EqualsIgnoringAsciiCase(key, own))
            return OwnOptionAssignment(own, value);
    }
    const auto& table = SaverSettingTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const SettingRow& r) { return EqualsIgnoringAsciiCase(r.key, key); });
    if (row == table.end())
        throw MakeError("\"" + std::string(key) +
                        "\" is not a setting of a saver (websaver-make set --help lists them)");
    switch (row->type) {
    case SettingType::Boolean:
        CheckInteger(row->key, value, 0, 1);
        break;
    case SettingType::Integer:
    case SettingType::Colour:
    case SettingType::Position: {
        // The full 32-bit range holds unless Limits narrows it: Position=6 is refused because its
        // range is 0 to 5, while a key not in Limits takes any value that parses.
        int32_t least = std::numeric_limits<int32_t>::min();
        int32_t most = std::numeric_limits<int32_t>::max();
        for (const OptionLimits& limits : Limits) {
            if (limits.key == row->key) {
                least = limits.least;
                most = limits.most;
            }
        }
        CheckInteger(row->key, value, least, most);
        break;
    }
    case SettingType::Text:
        if (value.size() >= IniFile::TextBufferSize)
            throw MakeError(std::string(row->key) + " takes at most " + std::to_string(IniFile::TextBufferSize - 1) +
                            " characters");
        break;
    }
    // The key comes from the table, so "webinterval=5" is returned as "WebInterval" with the value
    // "5".
    return { std::string(SectionName(row->section)), std::string(row->key), std::string(value) };
}

// Pages, music and options are written without the checks of CheckPageAddress, MusicEntryOf and
// the option parsers, so callers must run those first. An empty name keeps the default ScrName.
void WriteNewSaver(IniFile& ini, std::string_view installFolder, const NewSaver& saver) {
    TSaverSetting defaults;
    ApplySettingDefaults(defaults, installFolder);
    if (!saver.name.empty())
        defaults.ScrName = saver.name;
    if (!SaveSaverSettings(ini, defaults))
        throw MakeError("the settings file could not be written: " + ini.FileName());
    // Must follow SaveSaverSettings, which writes the defaults and would otherwise overwrite the
    // options given.
    for (const OptionAssignment& option : saver.options)
        ini.WriteString(option.section, option.key, option.value);
    AddEntries(ini, MediaListKind::Web, saver.pages);
    AddEntries(ini, MediaListKind::Music, saver.music);
    // Flushed last, so that a list refused by AddEntries can still drop the pending writes.
    ini.UpdateFile();
}

} // namespace websaver
