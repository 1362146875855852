/*
 * Finds the read-me text for the dialog and words the note shown in its absence. Both walk the
 * same two folders in the same order, so the note names the places that were tried.
 */
#include "core/app/Readme.h"

#include "platform/RegularFile.h"
#include "util/TextEncoding.h"

namespace websaver {

namespace {

constexpr size_t LargestReadme = 4 << 20;

} // namespace

std::optional<std::string> ReadReadme(const SaverPaths& paths) {
    for (const std::string& folder : { paths.InstallFolder, paths.ExeFolder }) {
        if (folder.empty())
            continue;
        // The name is appended without a separator, so a folder must already end in one.
        RegularFileContents file = ReadRegularFile(folder + "readme.txt", LargestReadme);
        // Any other state ends the search, even if the file's text is empty.
        if (file.state != FileRead::Missing && file.state != FileRead::Refused)
            return ReadmeTextOf(file.bytes);
    }
    return std::nullopt;
}

std::string ReadmeNotFoundNote(const SaverPaths& paths) {
    std::string places;
    for (const std::string& folder : { paths.InstallFolder, paths.ExeFolder }) {
        if (!folder.empty())
            places += (places.empty() ? "" : " or ") + folder + "readme.txt";
    }
    return "This saver has no read-me. It was looked for at " + places + ".";
}

std::string ReadmeTextOf(const std::string& bytes) {
    const std::string_view text = std::string_view(bytes).substr(0, bytes.find('\0'));
    return TextAsUtf8(text);
}

} // namespace websaver
