#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace websaver {

// The line of the programs list of ~/.xscreensaver that runs a saver, in the form xscreensaver 6 runs
// hacks: its name in quotes, the program, "--root".
std::string XscreensaverProgramLine(std::string_view saverName, std::string_view programPath);

// The file's text with the saver's line added to its programs list, every other byte kept; the text as it
// was when a line runs that program already. Nothing when the file has no programs list to add to.
std::optional<std::string> WithSaverInstalled(std::string_view file, std::string_view saverName,
                                              std::string_view programPath);
// The file's text without the lines of the programs list that run that program, every other byte kept.
std::string WithSaverUninstalled(std::string_view file, std::string_view programPath);

} // namespace websaver
