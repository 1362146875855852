#include "app/ModeForms.h"

#include <cstdio>

namespace websaver {

namespace {

constexpr int ExitFormNotBuilt = 3;

int NotBuiltYet(const char* what) {
    std::fprintf(stderr, "websaver: %s is not built yet\n", what);
    return ExitFormNotBuilt;
}

} // namespace

int RunModeForm(int&, char**, const StartupState& startup, LoadedSaver&) {
    switch (startup.SaverMode) {
    case RunMode::Configuration:
    case RunMode::ConfigurationOnRequest:
        return NotBuiltYet("the configuration dialog");
    case RunMode::Show:
        return NotBuiltYet("the web show");
    case RunMode::Preview:
        return NotBuiltYet("the preview window");
    case RunMode::PasswordChange:
        break;
    }
    // The password change without a parent window has nothing to show.
    return 0;
}

} // namespace websaver
