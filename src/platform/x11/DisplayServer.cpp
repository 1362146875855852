#include "platform/DisplayServer.h"

#include <cstdlib>

namespace websaver {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool DisplayServerNamed() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

} // namespace websaver
