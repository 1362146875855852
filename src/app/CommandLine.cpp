#include "app/CommandLine.h"

#include "util/IntegerText.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

WindowHandle WindowFromArgument(const std::string& argument) {
    return static_cast<WindowHandle>(ParseSignedInteger(argument).value_or(0));
}

} // namespace

StartupState ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::function<WindowHandle()>& foregroundWindow) {
    StartupState state;
    // A first argument too short to hold a mode letter asks for nothing in particular: the dialog is
    // the harmless answer, where blanking the screen would surprise.
    if (arguments.empty() || arguments[0].size() < 2)
        return state;
    const bool hasWindowArgument = arguments.size() >= 2;
    switch (AsciiUpper(arguments[0][1])) {
    case 'A':
        if (hasWindowArgument) {
            state.SaverMode = RunMode::PasswordChange;
            state.PreviewParent = WindowFromArgument(arguments[1]);
        }
        break;
    case 'C':
        state.SaverMode = RunMode::ConfigurationOnRequest;
        break;
    case 'P':
        if (hasWindowArgument) {
            state.SaverMode = RunMode::Preview;
            state.PreviewParent = WindowFromArgument(arguments[1]);
        }
        break;
    default:
        state.SaverMode = RunMode::Show;
        state.PreviousForeground = foregroundWindow ? foregroundWindow() : 0;
        break;
    }
    return state;
}

} // namespace websaver
