#include "core/settings/BrowserEngine.h"

#include <array>
#include <utility>

#include "core/settings/BrowserProfile.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

constexpr std::array<std::pair<EngineChoice, std::string_view>, 3> ChoiceNames { {
    { EngineChoice::Auto, "auto" },
    { EngineChoice::WebView2, "webview2" },
    { EngineChoice::WebBrowser, "webbrowser" },
} };

} // namespace

std::string_view EngineChoiceName(EngineChoice choice) {
    for (const auto& [named, name] : ChoiceNames) {
        if (named == choice)
            return name;
    }
    return ChoiceNames.front().second;
}

std::optional<EngineChoice> EngineChoiceNamed(std::string_view name) {
    for (const auto& [choice, choiceName] : ChoiceNames) {
        if (EqualsIgnoringAsciiCase(name, choiceName))
            return choice;
    }
    return std::nullopt;
}

EngineChoice EngineChoiceOf(IniFile& ini) {
    return EngineChoiceNamed(ini.ReadString(OwnSection, EngineKey, "")).value_or(EngineChoice::Auto);
}

} // namespace websaver
