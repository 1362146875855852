#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace websaver {

// Why a saver cannot go into the programs list of ~/.xscreensaver as it is named: a control character
// would end the line or the resource, and a backslash is an escape of the file's own syntax. Nothing when
// it can.
std::optional<std::string> ProgramsListProblem(std::string_view saverName, std::string_view programPath);

// The text as /bin/sh reads it back whole and runs nothing of it: as it is when it holds only characters
// that the shell takes literally, else in single quotes.
std::string ShellQuoted(std::string_view text);

// The line of the programs list that runs a saver, in the form xscreensaver 6 runs hacks: its name in
// quotes, the program as the shell reads it back, "--root". xscreensaver's name ends at the next double
// quote, so one inside the name is written as a single quote.
std::string XscreensaverProgramLine(std::string_view saverName, std::string_view programPath);

// The file's text with the saver's line added to its programs list ("programs:", or "*programs:" as the
// app-defaults file spells it), every other byte kept; the text as it was when an entry of the list runs that
// program already. Nothing when the file has no programs list.
std::optional<std::string> WithSaverInstalled(std::string_view file, std::string_view saverName,
                                              std::string_view programPath);
// A new ~/.xscreensaver for an account that has none, with the saver's line added to the programs list of
// xscreensaver's own defaults (appDefaults: the text of its app-defaults file, which spells the name
// "*programs:"; empty where it cannot be read). xscreensaver keeps its defaults for every setting that the
// file does not name.
std::string NewFileWithSaverInstalled(std::string_view appDefaults, std::string_view saverName,
                                      std::string_view programPath);
// Where the entry that runs the program stands in the programs list, counting from 1, as
// "xscreensaver-command -select" takes it; nothing when the list has no such entry.
std::optional<size_t> ProgramsListPlace(std::string_view file, std::string_view programPath);
// The file's text without the entries of the programs list whose command is that program, wherever they
// stand in the list, every other byte kept.
std::string WithSaverUninstalled(std::string_view file, std::string_view programPath);

} // namespace websaver
