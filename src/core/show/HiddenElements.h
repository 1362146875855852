#pragma once

#include <string>

namespace websaver {

// A script that hides the elements that the CSS selectors name, by a style sheet of one rule, once the
// document is there. The selectors come as a string literal, so nothing in them can run.
std::string HidingScriptSource(const std::string& selectors);

} // namespace websaver
