#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/IniFile.h"

namespace websaver {

// Options of one page of its own, beyond the saver's settings, in a section of the saver's own per page so
// that the maker's product still edits the list: [websaver page <address>].
struct PageOptions {
    // Seconds the page stays, instead of WebInterval; 0 keeps it until the show ends.
    std::optional<int32_t> displaySeconds;
    // The page's zoom in percent.
    std::optional<int32_t> zoomPercent;
    // CSS selectors of the page's elements that are never shown, such as a cookie banner.
    std::string hiddenElements;
    // The hours of the day in which the page is shown, from the first (inclusive) to the last (exclusive);
    // a range that ends before it starts runs over midnight.
    std::optional<std::pair<int32_t, int32_t>> hours;
    // How fast the page scrolls down once it is on the screen, in pixels a second, or ScrollToFit.
    std::optional<int32_t> scroll;
    // Seconds after which a page that is still on the screen is loaded again.
    std::optional<int32_t> reloadSeconds;

    bool ShownAtHour(int32_t hour) const;
    bool operator==(const PageOptions&) const = default;
};

using PageOptionsByAddress = std::map<std::string, PageOptions>;

// The page scrolls from its top to its bottom over its display time.
constexpr int32_t ScrollToFit = -1;

constexpr std::string_view PageOptionsSectionPrefix = "websaver page ";
constexpr std::string_view DisplayTimeKey = "Time";
constexpr std::string_view ZoomKey = "Zoom";
constexpr std::string_view HideKey = "Hide";
constexpr std::string_view HoursKey = "Hours";
constexpr std::string_view ScrollKey = "Scroll";
constexpr std::string_view ReloadKey = "Reload";

// A page option as the settings file, websaver-make and its help name it, and how its value is read: Apply
// sets the option from a value that fits and says whether it did.
struct PageOptionRow {
    std::string_view key;
    std::string_view makeSwitch;
    // The value's name in the help, and what the option does.
    std::string_view placeholder;
    std::string_view meaning;
    std::string_view expected;
    bool (*apply)(std::string_view value, PageOptions& options);
};
extern const PageOptionRow PageOptionTable[6];
// The row of the option with the key, in any case; null for no option of a page.
const PageOptionRow* PageOptionNamed(std::string_view key);

std::string PageOptionsSection(std::string_view address);

// What a value of a page option means; nothing for a value that does not fit its key, which is then read as
// absent.
std::optional<int32_t> DisplaySecondsOf(std::string_view value);
std::optional<int32_t> ZoomPercentOf(std::string_view value);
std::optional<std::string> HiddenElementsOf(std::string_view value);
std::optional<std::pair<int32_t, int32_t>> HoursOf(std::string_view value);
std::optional<int32_t> ScrollOf(std::string_view value);
std::optional<int32_t> ReloadSecondsOf(std::string_view value);

// The options of each of the pages that has any.
PageOptionsByAddress ReadPageOptions(IniFile& ini, const std::vector<std::string>& pages);

} // namespace websaver
