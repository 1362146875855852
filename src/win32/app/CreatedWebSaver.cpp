// websaver.scr: the saver program on Windows. The system starts it with the screensaver command line.
#include <windows.h>

#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "core/app/LoadSaver.h"
#include "core/app/Readme.h"
#include "core/app/SaverStartup.h"
#include "core/settings/BrowserProfile.h"
#include "core/settings/SaverSettingsFile.h"
#include "core/show/BrowserEngineChoice.h"
#include "core/show/ShowAssembly.h"
#include "platform/DisplayServer.h"
#include "platform/FileQueries.h"
#include "platform/ProgramPath.h"
#include "platform/ScreenSavePassword.h"
#include "platform/UserFolders.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/WideFolders.h"
#include "platform/win32/WideText.h"
#include "win32/forms/OtherPreviewFormP.h"
#include "win32/forms/WebConfigFormP.h"
#include "win32/music/MciMediaControlPlayer.h"
#include "win32/show/WebFullscreenFormP.h"
#include "win32/show/WebView2Host.h"
#include "win32/toolkit/Win32Timer.h"
#include "win32/toolkit/WindowClass.h"

using namespace websaver;

namespace {

class Win32ShowToolkit final : public ShowToolkit {
public:
    std::unique_ptr<Timer> MakeTimer() override { return std::make_unique<Win32Timer>(); }
    std::unique_ptr<MediaControlPlayer> MakeMediaControlPlayer() override {
        return std::make_unique<MciMediaControlPlayer>();
    }
    // The system keeps the cursor's display count itself; the show's calls move it one step each.
    void SetCursorVisible(bool visible) override { ::ShowCursor(visible ? TRUE : FALSE); }
    std::optional<bool> VerifyPassword(WindowHandle owner) override { return VerifyScreenSavePassword(owner, nullptr); }
    int RunShowForm(const ShowParts& parts) override {
        const LoadedSaver& saver = parts.saver;
        ShowEngine engine { ChooseBrowserEngine(saver.Engine, FindInstalledWebViewRuntime()), {} };
        // The profile folder is named in full by its wide name, which may have letters that the code page lacks.
        const std::wstring dataFolder = LocalApplicationDataFolder();
        if (!saver.BrowserProfileFolder.empty() && !dataFolder.empty())
            engine.userDataFolder = dataFolder + L"\\" + WideOf(SaverProfileSubfolder(saver.Paths));
        if (!engine.userDataFolder.empty() && !MakePrivateFolder(engine.userDataFolder))
            engine.userDataFolder.clear();
        // A show that keeps no login starts WebView2 on a folder of its own, which goes with the show.
        std::wstring ownFolder;
        if (engine.decision.engine == BrowserEngine::WebView2 && engine.userDataFolder.empty()) {
            ownFolder = TemporaryFolder() + L"\\websaver-show-" + std::to_wstring(::GetCurrentProcessId());
            engine.userDataFolder = ownFolder;
        }
        int exitCode = 0;
        std::shared_ptr<WebView2Runtime> runtime;
        {
            TWebFullscreenForm form(saver.SaverSettings, parts.state, parts.music, parts.guards, parts.own,
                                    std::move(engine));
            form.Show();
            exitCode = RunMessageLoop([&form](MSG& message) { return form.FilterMessage(message); });
            runtime = form.WebView2RuntimeInUse();
        }
        // The runtime's processes let go of the folder once they have ended, a moment after the browsers went.
        if (runtime)
            runtime->AwaitBrowserExit(BrowserExitPatience);
        runtime.reset();
        if (!ownFolder.empty())
            RemoveShowDataFolder(ownFolder);
        return exitCode;
    }

private:
    static constexpr std::chrono::milliseconds BrowserExitPatience { 5000 };

    // A runtime that does not say when its processes end has the folder retried for a while.
    static void RemoveShowDataFolder(const std::wstring& folder) {
        for (int attempt = 0; attempt < 20 && FolderExists(folder); ++attempt) {
            RemoveFolderTree(folder);
            if (FolderExists(folder))
                ::Sleep(100);
        }
    }
};

int RunShow(const LoadedSaver& saver) {
    ::OleInitialize(nullptr);
    Win32ShowToolkit toolkit;
    const int exitCode = RunAssembledShow(saver, ShowGuardKind::System, toolkit);
    while (::ShowCursor(TRUE) < 0) {
    }
    ::OleUninitialize();
    return exitCode;
}

int RunConfigurationDialog(LoadedSaver& saver) {
    IniFile& ini = *saver.SettingsIni;
    TDistributeConfigForm dialog(
        saver.SaverSettings, ReadReadme(saver.Paths),
        [&ini](const TSaverSetting& settings) { return SaveSaverSettingsProblem(ini, settings); },
        ReadmeNotFoundNote(saver.Paths));
    dialog.Show();
    RunMessageLoop([&dialog](MSG& message) { return dialog.PreTranslate(message); });
    return 0;
}

int RunPreview(const StartupPlan& plan, const LoadedSaver& saver, const char* argv0) {
    TOtherPreviewForm form(static_cast<HWND>(NativeWindow(plan.parentWindow)), saver.SaverSettings, ProgramPath(argv0));
    if (form.Created())
        RunMessageLoop();
    return 0;
}

// A form that cannot be made (no desktop to make its window on) ends the program with a line that says
// why, rather than a crash.
int RunReportingFailure(const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "websaver: %s\n", failure.what());
    } catch (...) {
        std::fputs("websaver: the window cannot be made\n", stderr);
    }
    return 1;
}

class Win32FrontEnd final : public SaverFrontEnd {
public:
    explicit Win32FrontEnd(const char* argv0) : m_argv0(argv0) {}
    bool CanShowWindows() const override { return DisplayServerNamed(); }
    // Windows starts savers with its own command line only.
    bool RunsAsHack() const override { return false; }
    int RunForm(const StartupPlan& plan, LoadedSaver& saver) override {
        switch (plan.action) {
        case StartupAction::WebShow:
            return RunReportingFailure([&] { return RunShow(saver); });
        case StartupAction::Preview:
            return RunPreview(plan, saver, m_argv0);
        case StartupAction::ConfigurationDialog:
            return RunReportingFailure([&] { return RunConfigurationDialog(saver); });
        default:
            return 0;
        }
    }

private:
    const char* m_argv0;
};

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
    Win32FrontEnd frontEnd(argc > 0 ? argv[0] : nullptr);
    return RunSaver(arguments, argc > 0 ? argv[0] : nullptr, frontEnd).exitCode;
}
