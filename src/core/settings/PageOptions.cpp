#include "core/settings/PageOptions.h"

#include <algorithm>

#include "util/IntegerText.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

std::optional<int32_t> IntegerWithin(std::string_view value, int32_t least, int32_t most) {
    const auto number = ParseSignedInteger(value);
    if (!number || *number < least || *number > most)
        return std::nullopt;
    return static_cast<int32_t>(*number);
}

} // namespace

bool PageOptions::ShownAtHour(int32_t hour) const {
    if (!hours)
        return true;
    const auto [from, to] = *hours;
    return from <= to ? hour >= from && hour < to : hour >= from || hour < to;
}

std::string PageOptionsSection(std::string_view address) {
    return std::string(PageOptionsSectionPrefix) + std::string(address);
}

std::optional<int32_t> DisplaySecondsOf(std::string_view value) {
    return IntegerWithin(value, 0, 86400);
}

std::optional<int32_t> ZoomPercentOf(std::string_view value) {
    return IntegerWithin(value, 25, 500);
}

// Braces would end the rule that hides the elements and start rules of their own, and a line break or a
// NUL ends the value: selectors never need them.
std::optional<std::string> HiddenElementsOf(std::string_view value) {
    for (char c : value) {
        if (c == '{' || c == '}' || c == '\n' || c == '\r' || c == '\0')
            return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::pair<int32_t, int32_t>> HoursOf(std::string_view value) {
    const size_t dash = value.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto from = IntegerWithin(value.substr(0, dash), 0, 23);
    const auto to = IntegerWithin(value.substr(dash + 1), 0, 24);
    if (!from || !to || *from == *to)
        return std::nullopt;
    return std::pair { *from, *to };
}

// The sections are listed once, so that a list of thousands of pages without options costs no look-up per
// page.
PageOptionsByAddress ReadPageOptions(IniFile& ini, const std::vector<std::string>& pages) {
    PageOptionsByAddress options;
    for (const std::string& section : ini.ReadSectionNames()) {
        if (!StartsWithIgnoringAsciiCase(section, PageOptionsSectionPrefix))
            continue;
        const std::string_view page = std::string_view(section).substr(PageOptionsSectionPrefix.size());
        if (std::find(pages.begin(), pages.end(), page) == pages.end())
            continue;
        PageOptions read;
        read.displaySeconds = DisplaySecondsOf(ini.ReadString(section, DisplayTimeKey, ""));
        read.zoomPercent = ZoomPercentOf(ini.ReadString(section, ZoomKey, ""));
        read.hiddenElements = HiddenElementsOf(ini.ReadString(section, HideKey, "")).value_or("");
        read.hours = HoursOf(ini.ReadString(section, HoursKey, ""));
        if (read != PageOptions {})
            options.emplace(std::string(page), read);
    }
    return options;
}

} // namespace websaver
