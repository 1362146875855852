#include "tools/EngineReport.h"

namespace websaver {

// The Qt show always runs on its own web engine.
std::string EngineReport(const LoadedSaver&) {
    return {};
}

} // namespace websaver
