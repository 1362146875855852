#pragma once

#include <string>

#include "core/app/LoadSaver.h"

namespace websaver {

// The lines that say which browser engine the saver's show would use on this system and why; none where the
// system has only one.
std::string EngineReport(const LoadedSaver& saver);

} // namespace websaver
