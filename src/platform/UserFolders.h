#pragma once

#include <string>

namespace websaver {

// The folder where programs keep the user's own data: $XDG_DATA_HOME, else ~/.local/share; on Windows the
// local application data folder. Empty when the system names none.
std::string UserDataFolder();
// The folder where programs keep the user's settings: $XDG_CONFIG_HOME, else ~/.config; on Windows the roaming
// application data folder. Empty when the system names none.
std::string UserConfigFolder();
// The folder where programs keep what they can make again: $XDG_CACHE_HOME, else ~/.cache; on Windows the local
// application data folder. Empty when the system names none.
std::string UserCacheFolder();
// Makes the folder and the missing folders above it; those it makes only the user may enter. False when
// the folder is not there afterwards.
bool MakePrivateFolder(const std::string& path);
// Removes the folder and everything in it, links removed rather than followed; false when something stayed.
bool RemoveFolderTree(const std::string& path);
// Moves a file or a folder to a path where nothing is yet, within one file system; false when nothing moved.
bool MoveToFreePath(const std::string& from, const std::string& to);

} // namespace websaver
