/*
 * Builds the result in one pass over the text, copying what lies between the matches.
 */
#include "util/TextReplace.h"

namespace websaver {

std::string ReplaceEvery(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    // An empty `from` would match without moving on, so it skips the loop and the text comes back
    // unchanged.
    for (size_t found = text.find(from); !from.empty() && found != std::string_view::npos;
         found = text.find(from, start)) {
        result.append(text.substr(start, found - start)).append(to);
        // The search goes on in the source, so inserted text is not matched again: "aa" to "a"
        // turns "aaa" into "aa".
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

} // namespace websaver
