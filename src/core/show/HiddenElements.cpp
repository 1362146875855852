/*
 * Builds a self-running script as text, the selectors escaped into a double-quoted JavaScript
 * literal.
 */
#include "core/show/HiddenElements.h"

namespace websaver {

std::string HidingScriptSource(const std::string& selectors) {
    std::string literal = "\"";
    for (const char c : selectors) {
        if (c == '\\' || c == '"')
            literal += '\\';
        // A raw line break would end the literal early. Without the cast, UTF-8 bytes could count
        // as negative and turn into spaces.
        literal += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    literal += "\"";
    return "(function () { var style = document.createElement('style'); style.textContent = " + literal +
           " + ' { display: none !important; }';"
           " (document.head || document.documentElement).appendChild(style); })();";
}

} // namespace websaver
