#include "util/Diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace websaver {

bool DiagnosticsEnabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("WEBSAVER_DEBUG");
        return value && *value && std::string_view(value) != "0";
    }();
    return enabled;
}

void Diagnose(std::string_view message) {
    if (!DiagnosticsEnabled())
        return;
    const std::string line = "websaver: " + std::string(message) + "\n";
    std::fputs(line.c_str(), stderr);
}

void DiagnoseSwallowedError(std::string_view where) {
    if (!DiagnosticsEnabled())
        return;
    std::string what = "an error of unknown type";
    try {
        if (std::exception_ptr error = std::current_exception())
            std::rethrow_exception(error);
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    Diagnose(std::string(where) + ": " + what + " (ignored)");
}

} // namespace websaver
