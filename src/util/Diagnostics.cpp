#include "util/Diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "util/TextEncoding.h"

namespace websaver {

namespace {

// 0 off, 1 the saver's own diagnostics, 2 the toolkit's reports as well; any other text but 0 counts as 1.
int DiagnosticsLevel() {
    static const int level = [] {
        const char* value = std::getenv("WEBSAVER_DEBUG");
        if (!value || !*value || std::string_view(value) == "0")
            return 0;
        return std::atoi(value) >= 2 ? 2 : 1;
    }();
    return level;
}

} // namespace

bool DiagnosticsEnabled() {
    return DiagnosticsLevel() >= 1;
}

bool ToolkitReportsEnabled() {
    return DiagnosticsLevel() >= 2;
}

void Diagnose(std::string_view message) {
    if (!DiagnosticsEnabled())
        return;
    // Messages carry addresses and texts from pages and lists, which must not reach a terminal as controls.
    const std::string line = "websaver: " + Printable(message) + "\n";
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
