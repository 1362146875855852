/*
 * Translates engine choices to their names and back through one table, so a choice added to the
 * enum needs its row here to be written or read.
 */
#include "core/settings/BrowserEngine.h"

#include "core/settings/BrowserProfile.h"
#include "util/EnumNames.h"

namespace websaver {

namespace {

constexpr EnumNames<EngineChoice, 5> ChoiceNames { {
    { EngineChoice::Auto, "auto" },
    { EngineChoice::WebView2, "webview2" },
    { EngineChoice::WebBrowser, "webbrowser" },
    { EngineChoice::Chromium, "chromium" },
    { EngineChoice::QtWebEngine, "qtwebengine" },
} };

} // namespace

std::string_view EngineChoiceName(EngineChoice choice) {
    return NameOf(ChoiceNames, choice);
}

std::optional<EngineChoice> EngineChoiceNamed(std::string_view name) {
    return ValueNamed(ChoiceNames, name);
}

// A name that no row holds, such as a misspelt one, counts as Auto without a message.
EngineChoice EngineChoiceOf(IniFile& ini) {
    return EngineChoiceNamed(ini.ReadString(OwnSection, EngineKey, "")).value_or(EngineChoice::Auto);
}

} // namespace websaver
