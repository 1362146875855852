/*
 * Splits a path at its last separator into views of the caller's text, which must outlive them.
 */
#include "util/PathText.h"

namespace websaver {

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

bool EndsWithSeparator(std::string_view path) {
    return !path.empty() && IsPathSeparator(path.back());
}

namespace {

// The index just past the last separator, so that folder and name always join to the whole path:
// "a/b.txt" gives 2, hence "a/" and "b.txt".
size_t AfterLastSeparator(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1]))
            return i;
    }
    return 0;
}

} // namespace

std::string_view FileNamePart(std::string_view path) {
    return path.substr(AfterLastSeparator(path));
}

std::string_view FolderPart(std::string_view path) {
    return path.substr(0, AfterLastSeparator(path));
}

std::string_view ExtensionOf(std::string_view path) {
    // Only the name is searched, so "a.b/c" has no extension.
    std::string_view name = FileNamePart(path);
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

} // namespace websaver
