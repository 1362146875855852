/*
 * Turns the text of a page list kept elsewhere into pages with their options, and merges them with
 * the saver's own list. The settings say where the list is, how it combines and how often it is
 * refreshed. Nothing here fetches the list or opens the cache file: callers pass the text in and
 * get text or a path back. The cached form holds the list's raw text under a one-line heading, so
 * text read back still has to go through ParseRemotePageList.
 */
#include "core/settings/RemotePageList.h"

#include <algorithm>

#include "platform/PathConventions.h"
#include "util/AddressText.h"
#include "util/Diagnostics.h"
#include "util/IntegerText.h"
#include "util/TextCase.h"
#include "util/TextEncoding.h"

namespace websaver {

namespace {

// The carriage return is among them so that lines split at "\n" lose the rest of a "\r\n" ending.
constexpr std::string_view Blanks = " \t\r";
// CachedPageListFile writes these two words and ReadCachedPageList looks for them; a change to
// either makes cache files already on disk unreadable.
constexpr std::string_view CacheHeading = "# websaver page list from ";
constexpr std::string_view FetchedWord = " fetched ";

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// The words after the address, as options: a word "Key=" of a known key starts an option, and any other word
// belongs to the value of the option before it (selectors may hold blanks).
std::vector<std::pair<const PageOptionRow*, std::string>>
OptionsOfLine(std::string_view rest, std::vector<std::string>& leftOut, std::string_view address) {
    std::vector<std::pair<const PageOptionRow*, std::string>> options;
    while (!(rest = Trimmed(rest)).empty()) {
        const size_t end = std::min(rest.find_first_of(Blanks), rest.size());
        const std::string_view word = rest.substr(0, end);
        rest.remove_prefix(end);
        const size_t equals = word.find('=');
        // Only a known key in front of the first "=" starts an option. In "Hide=.ad a[rel=x]
        // Zoom=150" the word "a[rel=x]" has no such key and joins the value of Hide, while Zoom
        // starts the next option. Words are joined by one space, whatever blanks stood between
        // them.
        const PageOptionRow* row = equals == std::string_view::npos ? nullptr : PageOptionNamed(word.substr(0, equals));
        if (row)
            options.emplace_back(row, std::string(word.substr(equals + 1)));
        else if (!options.empty())
            options.back().second += " " + std::string(word);
        else
            leftOut.push_back(std::string(address) + ": \"" + std::string(word) + "\" is no page option");
    }
    return options;
}

} // namespace

bool IsPageListAddress(std::string_view address) {
    const std::string scheme = SchemeOf(address);
    return (scheme == "http" || scheme == "https") && address.size() > scheme.size() + 3;
}

// A plain number counts minutes and one ending in "s" counts seconds: "5" gives 300 seconds and
// "30s" gives 30.
std::optional<std::chrono::seconds> RefreshTimeOf(std::string_view value) {
    const bool seconds = !value.empty() && (value.back() == 's' || value.back() == 'S');
    const auto number = ParseSignedInteger(seconds ? value.substr(0, value.size() - 1) : value);
    if (!number)
        return std::nullopt;
    const std::chrono::seconds time(seconds ? *number : *number * 60);
    // The limits apply after the conversion to seconds and are themselves allowed: "10s" and
    // "1440" pass, "9s" and "1441" do not.
    if (time < std::chrono::seconds(10) || time > std::chrono::hours(24))
        return std::nullopt;
    return time;
}

std::optional<RemoteListMode> RemoteListModeNamed(std::string_view value) {
    if (EqualsIgnoringAsciiCase(value, "replace"))
        return RemoteListMode::Replace;
    if (EqualsIgnoringAsciiCase(value, "append"))
        return RemoteListMode::Append;
    return std::nullopt;
}

RemoteListSettings RemoteListSettingsOf(IniFile& ini) {
    RemoteListSettings settings;
    const std::string address(Trimmed(ini.ReadString(OwnSection, PagesFromKey, "")));
    if (!address.empty() && !IsPageListAddress(address))
        Diagnose("the list of pages at \"" + address + "\" is not taken: only http and https addresses are");
    else
        settings.address = address;
    settings.mode = RemoteListModeNamed(ini.ReadString(OwnSection, PagesModeKey, "")).value_or(RemoteListMode::Replace);
    // A refresh time that is unreadable or out of range leaves the struct's own default, without a
    // message.
    if (const auto refresh = RefreshTimeOf(ini.ReadString(OwnSection, PagesRefreshKey, "")))
        settings.refresh = *refresh;
    return settings;
}

// A problem with the whole text sets whyNot and returns before the list is set. A problem with one
// line or one option goes to leftOut and parsing continues, so a page with an unfit option is
// still taken.
ParsedPageList ParseRemotePageList(std::string_view text) {
    ParsedPageList parsed;
    if (text.size() > RemoteListMostBytes) {
        parsed.whyNot = "it is larger than 1 MiB";
        return parsed;
    }
    PageList list;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trimmed(text.substr(0, end));
        // A last line without "\n" has its end at the text's size; the limit keeps the removal
        // from running past it.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == '#')
            continue;
        // Such a line could only be an attack on whatever prints it, as an address cannot hold one.
        if (HasControlCharacters(line, Tabs::Allowed)) {
            parsed.leftOut.push_back(Printable(line) + ": a line with control characters is not taken");
            continue;
        }
        const size_t addressEnd = std::min(line.find_first_of(Blanks), line.size());
        const std::string address(line.substr(0, addressEnd));
        if (!IsPageListAddress(address)) {
            parsed.leftOut.push_back(address + ": only http and https pages are taken from a list");
            continue;
        }
        // Checked before the page is added, so a list of exactly the permitted number passes. One
        // more refuses the whole list instead of cutting it short; lines skipped above do not
        // count.
        if (list.pages.size() == RemoteListMostPages) {
            parsed.whyNot = "it has more than " + std::to_string(RemoteListMostPages) + " pages";
            return parsed;
        }
        list.pages.push_back(address);
        PageOptions options;
        for (const auto& [row, value] : OptionsOfLine(line.substr(addressEnd), parsed.leftOut, address)) {
            if (!row->apply(value, options))
                parsed.leftOut.push_back(address + ": " + std::string(row->key) + "=" + value + " is not " +
                                         std::string(row->expected));
        }
        // An address listed twice stays twice among the pages but has one set of options: that of
        // its last line with any, which replaces the earlier set whole.
        if (options != PageOptions {})
            list.options[address] = options;
    }
    // Also reached when every line was left out. Without this, Replace would swap the saver's own
    // pages for none.
    if (list.pages.empty()) {
        parsed.whyNot = "it has no page";
        return parsed;
    }
    parsed.list = std::move(list);
    return parsed;
}

// Append keeps the saver's own pages first and their options untouched: own A, B and remote B, C
// give A, B, C, with B's remote options dropped. Addresses are compared exactly, letter case
// included.
PageList CombinePageLists(const PageList& own, const PageList& remote, RemoteListMode mode) {
    if (mode == RemoteListMode::Replace)
        return remote;
    PageList combined = own;
    for (const std::string& page : remote.pages) {
        if (std::find(combined.pages.begin(), combined.pages.end(), page) != combined.pages.end())
            continue;
        combined.pages.push_back(page);
        if (const auto options = remote.options.find(page); options != remote.options.end())
            combined.options[page] = options->second;
    }
    return combined;
}

std::string CachedPageListFile(const CachedPageList& cached) {
    return std::string(CacheHeading) + cached.address + std::string(FetchedWord) + std::to_string(cached.fetchedAt) +
           "\n" + cached.text;
}

// Named by the saver's identity, so that savers of the same name in different folders do not share
// a cached list.
std::string CachedPageListPath(const SaverPaths& paths, std::string_view userDataFolder) {
    return JoinPath(JoinPath(JoinPath(userDataFolder, "websaver"), "lists"), SaverIdentity(paths) + ".txt");
}

std::optional<CachedPageList> ReadCachedPageList(std::string_view file) {
    const size_t end = file.find('\n');
    if (end == std::string_view::npos || file.substr(0, CacheHeading.size()) != CacheHeading)
        return std::nullopt;
    // The heading constant holds no line break, so a file that starts with it has its first "\n"
    // beyond it and the subtraction cannot wrap around.
    const std::string_view heading = file.substr(CacheHeading.size(), end - CacheHeading.size());
    // Searched from the end because the address before it could hold the same word, while the
    // number after it cannot.
    const size_t fetched = heading.rfind(FetchedWord);
    if (fetched == std::string_view::npos)
        return std::nullopt;
    const auto time = ParseSignedInteger(heading.substr(fetched + FetchedWord.size()));
    if (!time)
        return std::nullopt;
    // Only the first line break divides the file; the list's own lines come back unchanged.
    return CachedPageList { std::string(heading.substr(0, fetched)), *time, std::string(file.substr(end + 1)) };
}

} // namespace websaver
