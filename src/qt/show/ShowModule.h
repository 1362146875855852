#pragma once

#include "core/app/LoadSaver.h"
#include "core/app/StartupPlan.h"

namespace websaver {

// The show lives in a module of its own that the program loads only in show mode, so that the web
// engine is never loaded for the dialog or the preview.
struct ShowModuleCall {
    int* argc;
    char** argv;
    const StartupPlan* plan;
    LoadedSaver* saver;
};

using RunWebShowFunction = int (*)(ShowModuleCall* call);
constexpr const char* RunWebShowSymbol = "RunWebShow";

} // namespace websaver
