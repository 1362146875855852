#include "tools/EngineReport.h"

#include "core/show/ChromiumSearch.h"
#include "platform/ProcessControl.h"

namespace websaver {

// The Linux show runs on the system's Chromium unless the saver chooses QtWebEngine, where one is found; else
// on QtWebEngine.
std::string EngineReport(const LoadedSaver& saver) {
    if (!LooksForChromium(saver.Engine))
        return "EngineUsed=qtwebengine\n";
    const auto chromium = FindInstalledChromium();
    if (!chromium)
        return "EngineUsed=qtwebengine (no Chromium was found: WEBSAVER_CHROMIUM, then chromium and its kin on the "
               "PATH)\n";
    const auto version = FirstLineOfProgram(*chromium, { "--version" });
    return "EngineUsed=chromium (" + *chromium + ", " + version.value_or("its version unknown") + ")\n";
}

} // namespace websaver
