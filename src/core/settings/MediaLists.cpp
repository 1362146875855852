#include "core/settings/MediaLists.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/FileQueries.h"
#include "platform/PathConventions.h"
#include "platform/ProfileFile.h"
#include "util/AddressText.h"
#include "util/PathText.h"
#include "util/TextCase.h"
#include "util/TextReplace.h"

namespace websaver {

namespace {

// "*" stands for any run of characters and "?" for one; letters compare without regard to case.
bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask.empty())
        return name.empty();
    if (mask.front() == '*') {
        for (size_t skip = 0; skip <= name.size(); ++skip) {
            if (MatchesMask(name.substr(skip), mask.substr(1)))
                return true;
        }
        return false;
    }
    if (name.empty())
        return false;
    if (mask.front() != '?' && AsciiLower(mask.front()) != AsciiLower(name.front()))
        return false;
    return MatchesMask(name.substr(1), mask.substr(1));
}

// A file of a folder, with what was taken from it, and the key that puts it into name order.
struct NamedFile {
    std::string sortKey;
    std::string name;
    std::string value;
};

// Linux lists a folder in no particular order; the order of names as Windows' file systems keep them is
// the one saver authors know. Each name is lowered once rather than at every comparison, which a folder
// of thousands of shortcuts would feel.
void SortByName(std::vector<NamedFile>& files) {
    std::ranges::sort(files, {}, [](const NamedFile& file) { return std::tie(file.sortKey, file.name); });
}

// A shortcut is a few hundred bytes; a larger file is not one, and reading it would only cost time.
constexpr size_t LargestShortcutFile = 1 << 20;

} // namespace

bool IsAddressEntry(std::string_view entry) {
    if (entry.find("://") != std::string_view::npos)
        return true;
    // Addresses such as "data:text/html,..." and "about:blank" name their scheme without "//"; a scheme of one
    // letter is a drive ("C:\\pages").
    return SchemeOf(entry).size() >= 2;
}

bool ResolveMediaEntry(std::string& entry, const MediaFolders& folders) {
    // A key name cannot hold "=", so entries write "**" where they mean one.
    entry = ReplaceEvery(entry, "**", "=");
    if (entry.empty())
        return false;
    if (IsAddressEntry(entry))
        return true;

    entry = WithNativeSeparators(entry);
    if (EndsWithSeparator(entry))
        return FolderExists(entry);
    if (entry.rfind(ResourcePrefix, 0) == 0)
        return FileExists(entry.substr(ResourcePrefix.size()));
    if (FileExists(entry))
        return true;

    std::string name(FileNamePart(entry));
    for (const std::string& candidate : { folders.exeFolder + name, folders.installFolder + "sample/" + name }) {
        if (!name.empty() && FileExists(candidate)) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

std::string_view SectionOf(MediaListKind kind) {
    return kind == MediaListKind::Music ? "Music" : "Web";
}

void ReadMediaSection(IniFile& ini, MediaListKind kind, const MediaFolders& folders, std::vector<std::string>& list,
                      const DroppedEntryReport& report) {
    const std::string_view section = SectionOf(kind);
    auto drop = [&](std::string_view key, DroppedBecause reason) {
        if (report)
            report(section, key, reason);
    };
    for (const std::string& key : ini.ReadSection(section)) {
        std::string entry = key;
        if (!ResolveMediaEntry(entry, folders)) {
            drop(key, DroppedBecause::DidNotResolve);
            continue;
        }
        if (!ini.ReadBool(section, key, true)) {
            drop(key, DroppedBecause::SwitchedOff);
            continue;
        }
        if (kind == MediaListKind::Music) {
            if (FolderExists(entry))
                AddAudioFolder(entry, list);
            else
                list.push_back(entry);
        } else if (FolderExists(entry)) {
            AddShortcutFolder(entry, list);
        } else if (entry.rfind(ResourcePrefix, 0) == 0) {
            drop(key, DroppedBecause::ResourceEntryOfWeb);
        } else {
            list.push_back(entry);
        }
    }
}

void AddShortcutFolder(const std::string& folder, std::vector<std::string>& list) {
    if (!FolderExists(folder))
        return;
    // The files are read in the order in which the folder lists them, which the system reads fastest, and
    // only then put into name order.
    std::vector<NamedFile> shortcuts;
    for (FileInFolder& file : ReadRegularFilesInFolder(
             folder, [](std::string_view name) { return MatchesMask(name, "*.url"); }, LargestShortcutFile)) {
        std::string address = ProfileStringIn(file.contents, "InternetShortcut", "URL", IniFile::TextBufferSize);
        shortcuts.push_back({ AsciiLowered(file.name), std::move(file.name), std::move(address) });
    }
    SortByName(shortcuts);
    for (NamedFile& shortcut : shortcuts) {
        if (!shortcut.value.empty())
            list.push_back(std::move(shortcut.value));
    }
}

namespace {

bool IsAudioFileName(std::string_view name) {
    static const std::string_view extensions[] = { ".mp3", ".mp2", ".mpa", ".wav",  ".wma",  ".mid", ".midi",
                                                   ".rmi", ".ogg", ".oga", ".opus", ".flac", ".m4a", ".aac" };
    const std::string extension = AsciiLowered(ExtensionOf(name));
    return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

} // namespace

void AddAudioFolder(const std::string& folder, std::vector<std::string>& list) {
    std::vector<std::string> names;
    FindFiles(folder, "*", names);
    for (const std::string& name : names) {
        std::string path = JoinPath(folder, name);
        if (IsAudioFileName(name) && RegularFileExists(path))
            list.push_back(std::move(path));
    }
}

void FindFiles(const std::string& folder, std::string_view mask, std::vector<std::string>& names) {
    std::vector<NamedFile> files;
    for (std::string& name : FileNamesInFolder(folder)) {
        if (MatchesMask(name, mask))
            files.push_back({ AsciiLowered(name), std::move(name), {} });
    }
    SortByName(files);
    names.clear();
    for (NamedFile& file : files)
        names.push_back(std::move(file.name));
}

} // namespace websaver
