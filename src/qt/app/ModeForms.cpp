#include "qt/app/ModeForms.h"

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "core/app/Readme.h"
#include "core/settings/SaverSettingsFile.h"
#include "platform/DisplayServer.h"
#include "platform/DynamicLibrary.h"
#include "platform/ProgramPath.h"
#include "qt/forms/OtherPreviewFormP.h"
#include "qt/forms/WebConfigFormP.h"
#include "qt/show/ShowModule.h"
#include "util/PathText.h"

namespace websaver {

namespace {

constexpr int ExitShowMissing = 4;

int RunConfigurationDialog(int& argc, char** argv, LoadedSaver& saver) {
    QApplication application(argc, argv);
    IniFile& ini = *saver.SettingsIni;
    TDistributeConfigForm form(saver.SaverSettings, ReadReadme(saver.Paths),
                               [&ini](const TSaverSetting& settings) { SaveSaverSettings(ini, settings); });
    QObject::connect(&form, &QDialog::finished, &application, &QApplication::quit);
    form.show();
    application.exec();
    return 0;
}

int RunPreview(int& argc, char** argv, const StartupPlan& plan, LoadedSaver& saver) {
    QApplication application(argc, argv);
    TOtherPreviewForm form(plan.parentWindow, saver.SaverSettings, ProgramPath(argc > 0 ? argv[0] : nullptr));
    form.show();
    application.exec();
    return 0;
}

// The show module lies beside the program in a build, and in the program's library folder once installed.
int RunShowModule(int& argc, char** argv, const StartupPlan& plan, LoadedSaver& saver) {
    const std::string programFolder(FolderPart(ProgramPath(nullptr)));
    const std::string name = LibraryFileName("websaver-show");
    const std::vector<std::string> folders { programFolder, programFolder + "../" WEBSAVER_LIBRARY_DIR "/",
                                             WEBSAVER_INSTALLED_LIBRARY_DIR "/" };
    std::unique_ptr<DynamicLibrary> module;
    std::string reasons;
    for (const std::string& folder : folders) {
        LibraryLoad load = SystemLibraryLoader().Load(folder + name);
        module = std::move(load.library);
        if (module)
            break;
        reasons += "\n  " + load.error;
    }
    auto run = module ? reinterpret_cast<RunWebShowFunction>(module->Symbol(RunWebShowSymbol)) : nullptr;
    if (!run) {
        const std::string why = module ? "\n  it has no entry point " + std::string(RunWebShowSymbol) : reasons;
        std::fprintf(stderr, "websaver: the web show module %s cannot be loaded:%s\n", name.c_str(), why.c_str());
        return ExitShowMissing;
    }
    ShowModuleCall call { &argc, argv, &plan, &saver };
    const int result = run(&call);
    // Qt and the web engine leave threads and handlers behind that must not outlive their code.
    module->Forget();
    return result;
}

} // namespace

bool QtCanShowWindows() {
    return DisplayServerNamed() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int RunModeForm(int& argc, char** argv, const StartupPlan& plan, LoadedSaver& saver) {
    switch (plan.action) {
    case StartupAction::ConfigurationDialog:
        return RunConfigurationDialog(argc, argv, saver);
    case StartupAction::WebShow:
        return RunShowModule(argc, argv, plan, saver);
    case StartupAction::Preview:
        return RunPreview(argc, argv, plan, saver);
    default:
        return 0;
    }
}

} // namespace websaver
