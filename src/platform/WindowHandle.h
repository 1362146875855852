#pragma once

#include <cstdint>

namespace websaver {

// A native top-level or child window; 0 means none.
using WindowHandle = uint32_t;

} // namespace websaver
