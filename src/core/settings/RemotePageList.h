#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/BrowserProfile.h"
#include "core/settings/IniFile.h"
#include "core/settings/PageOptions.h"
#include "core/settings/SaverPaths.h"

namespace websaver {

// What a list may be, so that a wrong address cannot flood the show.
constexpr size_t RemoteListMostBytes = 1024 * 1024;
constexpr size_t RemoteListMostPages = 1000;

enum class RemoteListMode { Replace, Append };

struct RemoteListSettings {
    // An http or https address; empty for a saver without a list kept elsewhere.
    std::string address;
    RemoteListMode mode { RemoteListMode::Replace };
    std::chrono::milliseconds refresh { std::chrono::minutes(15) };
};

// The list settings of the saver's own section; an address that is not http or https is no list (a list from
// elsewhere never names a local file, nor does its own address).
RemoteListSettings RemoteListSettingsOf(IniFile& ini);
// A refresh time as written: minutes, or seconds ending in "s"; at least ten seconds, at most a day.
std::optional<std::chrono::seconds> RefreshTimeOf(std::string_view value);
std::optional<RemoteListMode> RemoteListModeNamed(std::string_view value);
// Whether the address may be the list's: http or https.
bool IsPageListAddress(std::string_view address);

// Pages and the options of those that have any.
struct PageList {
    std::vector<std::string> pages;
    PageOptionsByAddress options;
    bool operator==(const PageList&) const = default;
};

// A list as text: one page a line, each optionally followed by its options as in the page sections
// ("https://status.example.org/ Time=20 Zoom=125 Hours=8-18 Scroll=fit"), blank lines and lines that start
// with # left out. Only http and https pages are taken. The list as a whole is refused (with the reason) when it
// is larger than the limits or has no page; a line or an option that does not fit is left out and named.
struct ParsedPageList {
    std::optional<PageList> list;
    std::string whyNot;
    std::vector<std::string> leftOut;
};
ParsedPageList ParseRemotePageList(std::string_view text);

// The pages that the show takes: the remote list alone, or the saver's own followed by the remote pages it
// does not have already. A remote page's options are the ones of its line.
PageList CombinePageLists(const PageList& own, const PageList& remote, RemoteListMode mode);

// The last good copy of a list, kept with where and when it was fetched: a first line of its own, then the
// text as it came.
struct CachedPageList {
    std::string address;
    // Seconds since 1970, UTC.
    int64_t fetchedAt { 0 };
    std::string text;
};
std::string CachedPageListFile(const CachedPageList& cached);
// Where the last good copy of a saver's list is kept, under the user's data folder.
std::string CachedPageListPath(const SaverPaths& paths, std::string_view userDataFolder);
std::optional<CachedPageList> ReadCachedPageList(std::string_view file);

} // namespace websaver
