#include "qt/app/ModeForms.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/app/Readme.h"
#include "core/app/ShowGuards.h"
#include "core/settings/BrowserProfile.h"
#include "core/settings/SaverSettingsFile.h"
#include "core/show/ChromiumSearch.h"
#include "platform/DisplayServer.h"
#include "platform/DynamicLibrary.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"
#include "qt/chromium/ChromiumBrowsers.h"
#include "qt/forms/OtherPreviewFormP.h"
#include "qt/forms/WebConfigFormP.h"
#include "qt/show/LockerRun.h"
#include "qt/show/PageProcessBrowser.h"
#include "qt/show/ShowModuleCall.h"
#include "qt/show/ShowRun.h"
#include "util/Diagnostics.h"
#include "util/PathText.h"

namespace websaver {

namespace {

constexpr int ExitShowMissing = 4;
constexpr int ExitNoX11Session = 1;

int RunConfigurationDialog(int& argc, char** argv, LoadedSaver& saver) {
    QApplication application(argc, argv);
    IniFile& ini = *saver.SettingsIni;
    TDistributeConfigForm form(
        saver.SaverSettings, ReadReadme(saver.Paths),
        [&ini](const TSaverSetting& settings) { return SaveSaverSettingsProblem(ini, settings); },
        ReadmeNotFoundNote(saver.Paths));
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

// The show module lies beside the core library, in a build and once installed, also for a saver that is a
// copy of the program in a folder of its own. It stays loaded until the process ends: Qt and the web
// engine leave threads and handlers behind that must not outlive their code.
void* ShowModuleEntry(const char* symbol) {
    const std::string programFolder(FolderPart(ProgramPath(nullptr)));
    const std::string name = LibraryFileName("websaver-show");
    const std::vector<std::string> folders { CoreFolder(), programFolder,
                                             programFolder + "../" WEBSAVER_LIBRARY_DIR "/",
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
    void* entry = module ? module->Symbol(symbol) : nullptr;
    if (!entry) {
        const std::string why = module ? "\n  it has no entry point " + std::string(symbol) : reasons;
        std::fprintf(stderr,
                     "websaver: the web show module %s cannot be loaded:%s\n"
                     "  Install websaver (the Debian package, or cmake --install), or build it again where it was "
                     "built, so that the module lies beside libwebsaver-core.so.\n",
                     name.c_str(), why.c_str());
        return nullptr;
    }
    module->Forget();
    return entry;
}

// The system's Chromium, started, unless the saver chooses QtWebEngine; nothing (the show then runs on QtWebEngine),
// with the reason under the diagnostics switch. Whether it answers is seen as the show's first browser is made.
std::shared_ptr<ChromiumProcess> LaunchChromium(const LoadedSaver& saver) {
    if (!LooksForChromium(saver.Engine))
        return nullptr;
    const auto program = FindInstalledChromium();
    if (!program) {
        Diagnose("no Chromium was found (WEBSAVER_CHROMIUM, then chromium and its kin on the PATH): the show runs on "
                 "QtWebEngine");
        return nullptr;
    }
    std::string whyNot;
    const std::string profile =
        saver.BrowserProfileFolder.empty() ? std::string() : ChromiumProfileFolder(saver.BrowserProfileFolder);
    auto chromium = ChromiumProcess::Launch(*program, profile, whyNot);
    if (!chromium)
        Diagnose("the system's Chromium " + *program + " did not start: " + whyNot + "; the show runs on QtWebEngine");
    return chromium;
}

// The show module's QtWebEngine browsers; none where the module cannot be loaded, which it says.
FormBrowserFactory WebEngineBrowsers() {
    FormBrowserFactory browsers;
    if (auto entry = reinterpret_cast<WebShowBrowsersFunction>(ShowModuleEntry(WebShowBrowsersSymbol)))
        entry(&browsers);
    return browsers;
}

// A show that holds a lock keeps the web engine out of its own process: the pages run in a browser process
// of their own, whose crash or hang never opens the lock. Any other show is one process. Chromium's pages run
// in Chromium's processes, which have no connection to the display, and the show draws their frames itself, in
// a locked show too. Chromium starts while the show's window is made.
// On Wayland the show holds no lock (the session's locker does), so there it is one process too.
int RunShowModule(int& argc, char** argv, const StartupPlan& plan, LoadedSaver& saver) {
    ShowModuleCall call { &argc, argv, &plan, &saver };
    const bool locked = plan.guards == ShowGuardKind::System && !WaylandSession() &&
                        PasswordRequiredBy(*OpenSystemRegistry(RegistryHive::CurrentUser));
    if (locked && UsesLocker(*saver.SettingsIni)) {
        if (const auto exitCode = RunShowUnderTheLocker(argc, argv, saver))
            return *exitCode;
        Diagnose("no locker was found: the show holds the lock itself");
    }
    const bool cursorHidden = !saver.SaverSettings.ShowCursor;
    if (auto chromium = LaunchChromium(saver))
        return RunShow(call, ChromiumBrowsers(std::move(chromium), [locked, cursorHidden] {
                           return locked ? PageProcessBrowsers(cursorHidden) : WebEngineBrowsers();
                       }));
    if (locked)
        return RunShow(call, PageProcessBrowsers(cursorHidden));
    auto run = reinterpret_cast<RunWebShowFunction>(ShowModuleEntry(RunWebShowSymbol));
    return run ? run(&call) : ExitShowMissing;
}

// Whether a platform plug-in whose file name starts with the prefix lies where Qt looks for them: the folder
// that QT_QPA_PLATFORM_PLUGIN_PATH names and the platforms folder of each library path.
bool QtHasPlatformPlugin(const QString& prefix) {
    QStringList folders;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << path + "/platforms";
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({ prefix + "*" }, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

} // namespace

bool QtCanShowWindows() {
    return DisplayServerNamed() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool UseTheSessionsWindowSystem() {
    if (!WaylandSession() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    if (QtHasPlatformPlugin("libqwayland")) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
    // Without the plug-in Qt would abort, which an idle tool never shows anyone.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && XServerAnswers()) {
        std::fputs("websaver: Qt's Wayland platform plug-in is missing (Debian: qt6-wayland); the windows go "
                   "through XWayland\n",
                   stderr);
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    std::fputs("websaver: Qt's Wayland platform plug-in is missing (Debian: qt6-wayland), and no X server answers "
               "for XWayland: nothing can be shown\n",
               stderr);
    return false;
}

int RunPageBrowserProcess(int& argc, char** argv, const PageBrowserArguments& browser) {
    auto run = reinterpret_cast<RunPageBrowserFunction>(ShowModuleEntry(RunPageBrowserSymbol));
    PageBrowserCall call { &argc, argv, &browser };
    return run ? run(&call) : ExitShowMissing;
}

int RunModeForm(int& argc, char** argv, const StartupPlan& plan, LoadedSaver& saver) {
    // The preview's and the hack's windows are X windows of an X program, which a Wayland session's windows
    // are not.
    if (WaylandSession() && (plan.action == StartupAction::Preview || plan.hostWindow != 0)) {
        std::fputs("websaver: the window to draw into is an X window, and this is a Wayland session: the preview "
                   "and the xscreensaver hack need an X11 session\n",
                   stderr);
        return ExitNoX11Session;
    }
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
