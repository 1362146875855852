#include "OutputModules.h"

namespace mpegdll {

// Windows has one output module, which answers at once and prints nothing.
const char* DefaultOutputModules() {
    return nullptr;
}

QuietOutputModules::QuietOutputModules() = default;
QuietOutputModules::~QuietOutputModules() = default;

} // namespace mpegdll
