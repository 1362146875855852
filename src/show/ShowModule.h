#pragma once

#include "app/CommandLine.h"
#include "app/LoadSaver.h"

namespace websaver {

// The show lives in a module of its own that the program loads only in show mode, so that the web
// engine is never loaded for the dialog or the preview.
struct ShowModuleCall {
    int* argc;
    char** argv;
    const StartupState* startup;
    LoadedSaver* saver;
};

using RunWebShowFunction = int (*)(ShowModuleCall* call);
constexpr const char* RunWebShowSymbol = "RunWebShow";

} // namespace websaver
