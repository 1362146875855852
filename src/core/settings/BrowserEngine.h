#pragma once

#include <optional>
#include <string_view>

#include "core/settings/IniFile.h"

namespace websaver {

// The browser engine of the show. On Windows: WebView2 where its runtime is there, else the WebBrowser control
// (auto), or one of them by the saver's choice. On Linux: QtWebEngine (auto), or the system's Chromium driven
// over the DevTools protocol where the saver chooses it and one is found. A choice of the other system's
// engines counts as auto.
enum class EngineChoice { Auto, WebView2, WebBrowser, Chromium, QtWebEngine };

std::string_view EngineChoiceName(EngineChoice choice);
// The choice a name stands for, without regard to case; nothing for a name of no choice.
std::optional<EngineChoice> EngineChoiceNamed(std::string_view name);
// The saver's choice from its own section: auto unless the file names another.
EngineChoice EngineChoiceOf(IniFile& ini);

} // namespace websaver
