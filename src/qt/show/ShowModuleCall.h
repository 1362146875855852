#pragma once

#include "core/app/CommandLine.h"
#include "core/app/LoadSaver.h"
#include "core/app/StartupPlan.h"
#include "qt/show/FormBrowser.h"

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

// The module's browsers for a show that has begun on another engine, which could not start.
using WebShowBrowsersFunction = void (*)(FormBrowserFactory* browsers);
constexpr const char* WebShowBrowsersSymbol = "WebShowBrowsers";

// The browser process of a show that holds a lock: the pages in the window it is given, on the show's
// requests from standard input, with its reports on standard output.
struct PageBrowserCall {
    int* argc;
    char** argv;
    const PageBrowserArguments* browser;
};

using RunPageBrowserFunction = int (*)(PageBrowserCall* call);
constexpr const char* RunPageBrowserSymbol = "RunPageBrowser";

} // namespace websaver
