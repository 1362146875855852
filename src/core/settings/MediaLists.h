#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/IniFile.h"

namespace websaver {

enum class MediaListKind { Music, Web };

// The section of the settings file that holds the list: [Music] or [Web].
std::string_view SectionOf(MediaListKind kind);

// Why a key of a media section did not become an entry.
enum class DroppedBecause { DidNotResolve, SwitchedOff, ResourceEntryOfWeb };
using DroppedEntryReport = std::function<void(std::string_view section, std::string_view key, DroppedBecause reason)>;

// The folders that entries are looked for in when they are not found where they point.
struct MediaFolders {
    std::string exeFolder;
    std::string installFolder;
};

constexpr std::string_view ResourcePrefix = "(Resource) ";

// Whether a list entry is an address, which names its scheme ("https://"), rather than a file or a folder of
// the saver's machine.
bool IsAddressEntry(std::string_view entry);

void ReadMediaSection(IniFile& ini, MediaListKind kind, const MediaFolders& folders, std::vector<std::string>& list,
                      const DroppedEntryReport& report = {});
bool ResolveMediaEntry(std::string& entry, const MediaFolders& folders);
void AddShortcutFolder(const std::string& folder, std::vector<std::string>& list);
// A folder of the Music section stands for the audio files in it, in name order; the folder itself is no
// track that could play.
void AddAudioFolder(const std::string& folder, std::vector<std::string>& list);
void FindFiles(const std::string& folder, std::string_view mask, std::vector<std::string>& names);

} // namespace websaver
