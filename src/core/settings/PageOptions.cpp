#include "core/settings/PageOptions.h"

#include <algorithm>

#include "util/Diagnostics.h"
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

// The value becomes the selector list of one style rule, so it may hold nothing but what selectors are made
// of: a brace would end the rule and start rules of its own, an at-sign would bring rules such as @import (and
// with them a style sheet from anywhere), as would an address (url(...)); a semicolon ends a declaration, a
// backslash escapes, a slash starts a comment, and a line break or a NUL ends the value. Inside quotes (an
// attribute's value) any printable character but a backslash may stand. Brackets, parentheses and quotes
// come in pairs.
std::optional<std::string> HiddenElementsOf(std::string_view value) {
    constexpr std::string_view SelectorPunctuation = " \t-_#.:*,>+~[]=()\"'^$|";
    std::string open;
    char quote = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\')
            return std::nullopt;
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
            continue;
        }
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || byte >= 0x80;
        if (!word && SelectorPunctuation.find(c) == std::string_view::npos)
            return std::nullopt;
        if (c == '(' && i >= 3 && EqualsIgnoringAsciiCase(value.substr(i - 3, 3), "url"))
            return std::nullopt;
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[' || c == '(') {
            open += c == '[' ? ']' : ')';
        } else if (c == ']' || c == ')') {
            if (open.empty() || open.back() != c)
                return std::nullopt;
            open.pop_back();
        }
    }
    if (quote != 0 || !open.empty())
        return std::nullopt;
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

std::optional<int32_t> ScrollOf(std::string_view value) {
    if (EqualsIgnoringAsciiCase(value, "fit"))
        return ScrollToFit;
    return IntegerWithin(value, 1, 5000);
}

// A page loaded again more often than every few seconds would hardly be seen between its loads.
std::optional<int32_t> ReloadSecondsOf(std::string_view value) {
    return IntegerWithin(value, 5, 86400);
}

const PageOptionRow PageOptionTable[6] = {
    { DisplayTimeKey, "--time", "SECONDS", "how long the page stays", "seconds from 0 (stays) to 86400",
      [](std::string_view value, PageOptions& options) {
          options.displaySeconds = DisplaySecondsOf(value);
          return options.displaySeconds.has_value();
      } },
    { ZoomKey, "--zoom", "PERCENT", "the page's zoom", "a percentage from 25 to 500",
      [](std::string_view value, PageOptions& options) {
          options.zoomPercent = ZoomPercentOf(value);
          return options.zoomPercent.has_value();
      } },
    { HideKey, "--hide", "SELECTORS", "elements never shown, such as a cookie banner",
      "CSS selectors on one line, without braces",
      [](std::string_view value, PageOptions& options) {
          options.hiddenElements = HiddenElementsOf(value).value_or("");
          return !options.hiddenElements.empty();
      } },
    { HoursKey, "--hours", "FROM-TO", "the hours of the day in which the page is shown, such as 8-18 or 22-6",
      "FROM-TO, hours from 0 to 24 that differ",
      [](std::string_view value, PageOptions& options) {
          options.hours = HoursOf(value);
          return options.hours.has_value();
      } },
    { ScrollKey, "--scroll", "SPEED", "how fast the page scrolls down once it is on the screen",
      "pixels a second from 1 to 5000, or fit",
      [](std::string_view value, PageOptions& options) {
          options.scroll = ScrollOf(value);
          return options.scroll.has_value();
      } },
    { ReloadKey, "--reload", "SECONDS", "how often the page is loaded again while it is on the screen",
      "seconds from 5 to 86400",
      [](std::string_view value, PageOptions& options) {
          options.reloadSeconds = ReloadSecondsOf(value);
          return options.reloadSeconds.has_value();
      } },
};

const PageOptionRow* PageOptionNamed(std::string_view key) {
    const auto row = std::find_if(std::begin(PageOptionTable), std::end(PageOptionTable),
                                  [key](const PageOptionRow& each) { return EqualsIgnoringAsciiCase(each.key, key); });
    return row == std::end(PageOptionTable) ? nullptr : row;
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
        for (const PageOptionRow& row : PageOptionTable) {
            const std::string value = ini.ReadString(section, row.key, "");
            if (!row.apply(value, read) && !value.empty())
                Diagnose("the page " + std::string(page) + " has no " + std::string(row.key) + ": \"" + value +
                         "\" is not " + std::string(row.expected));
        }
        if (read != PageOptions {})
            options.emplace(std::string(page), read);
    }
    return options;
}

} // namespace websaver
