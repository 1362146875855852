#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/BrowserProfile.h"
#include "core/settings/IniFile.h"
#include "core/settings/MediaLists.h"
#include "core/settings/SaverSetting.h"

namespace websaver {

// Input that websaver-make refuses, with the reason in one line. Nothing has been written when it is thrown.
class MakeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A page address that a saver may show: http, https or file. Throws MakeError with the reason.
void CheckPageAddress(std::string_view address);
// The key under which an entry is written (a key cannot hold "=", so "**" stands for it), and back.
std::string EntryKey(std::string_view entry);
std::string EntryOfKey(std::string_view key);
// The Music entry for a file or a folder (a folder ends with the separator); throws when neither exists.
std::string MusicEntryOf(const std::string& path);

// The entries of a list section as the file holds them, with whether each is switched on.
struct ListedEntry {
    std::string entry;
    bool on { true };
};
std::vector<ListedEntry> ListEntries(IniFile& ini, MediaListKind list);
// Adds entries that are not in the list yet, switched on; an entry that is there already is switched on.
// Throws, with every write not yet flushed dropped, for an entry that differs only in case from one of the
// list, and for a list that the saver's key buffer would no longer hold whole.
void AddEntries(IniFile& ini, MediaListKind list, const std::vector<std::string>& entries);
// Removes every line of each entry; throws when an entry is not in the list exactly as given.
void RemoveEntries(IniFile& ini, MediaListKind list, const std::vector<std::string>& entries);

// "KEY=VALUE" for a key of the settings table or the saver's own option, with the value checked against
// the key's type and range; throws MakeError. Returns the section and the key as the table names them.
struct OptionAssignment {
    std::string section;
    std::string key;
    std::string value;
};
OptionAssignment ParseOptionAssignment(std::string_view assignment);
// "KEY=VALUE" for an option of one page of its own (Time, Zoom, Hide, Hours; an empty value takes the option
// away), checked as the show reads it; throws MakeError. The section is the page's.
OptionAssignment ParsePageOption(std::string_view page, std::string_view assignment);

// What a new saver starts from: every option at its default but those given, and its lists.
struct NewSaver {
    // The name that the dialog and the show's window give the saver (ScrName).
    std::string name;
    std::vector<std::string> pages;
    std::vector<std::string> music;
    std::vector<OptionAssignment> options;
};
// Writes a new settings file: sections Set and Caption with every option, then Web and Music.
void WriteNewSaver(IniFile& ini, std::string_view installFolder, const NewSaver& saver);

} // namespace websaver
