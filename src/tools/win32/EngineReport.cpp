#include "tools/EngineReport.h"

#include "core/show/BrowserEngineChoice.h"

namespace websaver {

// The Windows show's engine depends on what the machine has.
std::string EngineReport(const LoadedSaver& saver) {
    const EngineDecision engine = ChooseBrowserEngine(saver.Engine, FindInstalledWebViewRuntime());
    return "EngineUsed=" + std::string(BrowserEngineName(engine.engine)) + " (" + engine.reason + ")\n";
}

} // namespace websaver
