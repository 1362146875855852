#include "app/ModeForms.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/DynamicLibrary.h"
#include "platform/ProgramPath.h"
#include "show/ShowModule.h"
#include "util/PathText.h"

namespace websaver {

namespace {

constexpr int ExitFormNotBuilt = 3;

int NotBuiltYet(const char* what) {
    std::fprintf(stderr, "websaver: %s is not built yet\n", what);
    return ExitFormNotBuilt;
}

constexpr int ExitShowMissing = 4;

// The show module lies beside the program in a build, and in the program's library folder once installed.
int RunShowModule(int& argc, char** argv, const StartupState& startup, LoadedSaver& saver) {
    const std::string programFolder(FolderPart(ProgramPath(nullptr)));
    const std::string name = LibraryFileName("websaver-show");
    std::unique_ptr<DynamicLibrary> module;
    for (const std::string& folder : { programFolder, programFolder + "../" WEBSAVER_LIBRARY_DIR "/" }) {
        module = SystemLibraryLoader().Load(folder + name);
        if (module)
            break;
    }
    auto run = module ? reinterpret_cast<RunWebShowFunction>(module->Symbol(RunWebShowSymbol)) : nullptr;
    if (!run) {
        std::fprintf(stderr, "websaver: the web show module %s cannot be loaded\n", name.c_str());
        return ExitShowMissing;
    }
    ShowModuleCall call { &argc, argv, &startup, &saver };
    const int result = run(&call);
    // Qt and the web engine leave threads and handlers behind that must not outlive their code.
    module->Forget();
    return result;
}

} // namespace

int RunModeForm(int& argc, char** argv, const StartupState& startup, LoadedSaver& saver) {
    switch (startup.SaverMode) {
    case RunMode::Configuration:
    case RunMode::ConfigurationOnRequest:
        return NotBuiltYet("the configuration dialog");
    case RunMode::Show:
        return RunShowModule(argc, argv, startup, saver);
    case RunMode::Preview:
        return NotBuiltYet("the preview window");
    case RunMode::PasswordChange:
        break;
    }
    // The password change without a parent window has nothing to show.
    return 0;
}

} // namespace websaver
