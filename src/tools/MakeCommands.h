#pragma once

#include <string>
#include <vector>

#include "core/settings/SaverPaths.h"

namespace websaver {

// The saver's paths for the NAME that a command is given: the program, its settings file beside it.
SaverPaths PathsOf(const std::string& name);

int MakeNewSaver(const std::vector<std::string>& args);
int SetPageOptions(const SaverPaths& paths, const std::vector<std::string>& values);
int List(const SaverPaths& paths);
int AddPages(const SaverPaths& paths, const std::vector<std::string>& values);
int RemovePages(const SaverPaths& paths, const std::vector<std::string>& values);
int AddMusic(const SaverPaths& paths, const std::vector<std::string>& values);
int RemoveMusic(const SaverPaths& paths, const std::vector<std::string>& values);
int SetOptions(const SaverPaths& paths, const std::vector<std::string>& values);
int Install(const SaverPaths& paths, bool install);
// Writes (or with --off removes) the autostart entry that starts the idle watcher for the saver.
int Autostart(const SaverPaths& paths, const std::vector<std::string>& values);
int Login(const SaverPaths& paths, const std::vector<std::string>& args, int argc, char** argv);
int Logout(const SaverPaths& paths);

} // namespace websaver
