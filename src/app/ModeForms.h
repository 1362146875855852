#pragma once

#include "app/CommandLine.h"
#include "app/LoadSaver.h"

namespace websaver {

// Creates the one form of the mode as the main window and runs until it closes; returns the exit code.
int RunModeForm(int& argc, char** argv, const StartupState& startup, LoadedSaver& saver);

} // namespace websaver
