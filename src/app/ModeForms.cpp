#include "app/ModeForms.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "forms/OtherPreviewFormP.h"
#include "forms/WebConfigFormP.h"
#include "platform/DynamicLibrary.h"
#include "platform/ProgramPath.h"
#include "settings/SaverSettingsFile.h"
#include "show/ShowModule.h"
#include "util/PathText.h"

namespace websaver {

namespace {

constexpr int ExitShowMissing = 4;
constexpr int ExitNoDisplay = 1;
// A read-me is a page of text; more than this is not read.
constexpr std::streamsize LargestReadme = 4 << 20;

bool HasDisplay(const StartupState& startup) {
    // A hack told to draw into the root window has none when the X server did not answer.
    const bool hackWithoutWindow = startup.HackMode && startup.HackWindow == 0;
    if (hackWithoutWindow ||
        (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
         qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))) {
        std::fputs("websaver: there is no display to show on\n", stderr);
        return false;
    }
    return true;
}

std::optional<std::string> ReadmeOf(const SaverPaths& paths) {
    std::ifstream file(paths.InstallFolder + "readme.txt", std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char chunk[65536];
    while (bytes.size() < static_cast<size_t>(LargestReadme) && file.read(chunk, sizeof chunk).gcount() > 0)
        bytes.append(chunk, static_cast<size_t>(file.gcount()));
    bytes.resize(std::min(bytes.size(), static_cast<size_t>(LargestReadme)));
    return ReadmeTextOf(bytes);
}

int RunConfigurationDialog(int& argc, char** argv, LoadedSaver& saver) {
    QApplication application(argc, argv);
    IniFile& ini = *saver.SettingsIni;
    TDistributeConfigForm form(saver.SaverSettings, ReadmeOf(saver.Paths),
                               [&ini](const TSaverSetting& settings) { SaveSaverSettings(ini, settings); });
    QObject::connect(&form, &QDialog::finished, &application, &QApplication::quit);
    form.show();
    application.exec();
    return 0;
}

int RunPreview(int& argc, char** argv, const StartupState& startup, LoadedSaver& saver) {
    QApplication application(argc, argv);
    TOtherPreviewForm form(startup.PreviewParent, saver.SaverSettings, ProgramPath(argc > 0 ? argv[0] : nullptr));
    form.show();
    application.exec();
    return 0;
}

// The show module lies beside the program in a build, and in the program's library folder once installed.
int RunShowModule(int& argc, char** argv, const StartupState& startup, LoadedSaver& saver) {
    const std::string programFolder(FolderPart(ProgramPath(nullptr)));
    const std::string name = LibraryFileName("websaver-show");
    std::unique_ptr<DynamicLibrary> module;
    for (const std::string& folder : { programFolder, programFolder + "../" WEBSAVER_LIBRARY_DIR "/",
                                       std::string(WEBSAVER_INSTALLED_LIBRARY_DIR "/") }) {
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
    // Qt would abort without a display to show on; a saver started that way just says so.
    if (startup.SaverMode != RunMode::PasswordChange && !HasDisplay(startup))
        return ExitNoDisplay;
    switch (startup.SaverMode) {
    case RunMode::Configuration:
    case RunMode::ConfigurationOnRequest:
        return RunConfigurationDialog(argc, argv, saver);
    case RunMode::Show:
        return RunShowModule(argc, argv, startup, saver);
    case RunMode::Preview:
        return RunPreview(argc, argv, startup, saver);
    case RunMode::PasswordChange:
        break;
    }
    // The password change without a parent window has nothing to show.
    return 0;
}

} // namespace websaver
