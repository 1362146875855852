#include "core/app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "util/IntegerText.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

// Decimal, or hexadecimal after "0x", as xscreensaver writes window ids; ids above the signed range are
// ids as well.
std::optional<WindowHandle> WindowIdFromText(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint32_t id = 0;
    const char* end = text.data() + text.size();
    const auto [parsedTo, error] = std::from_chars(text.data(), end, id, base);
    if (text.empty() || error != std::errc() || parsedTo != end)
        return std::nullopt;
    return static_cast<WindowHandle>(id);
}

// The window of "/p" and "/a": signed decimal (or "$" and hexadecimal) as the screensaver command line writes
// it, and "0x" and hexadecimal as Linux programs write window ids.
WindowHandle WindowFromArgument(const std::string& argument) {
    if (argument.size() > 2 && argument[0] == '0' && (argument[1] == 'x' || argument[1] == 'X'))
        return WindowIdFromText(argument).value_or(0);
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

namespace {

bool IsRootFlag(const std::string& argument) {
    return argument == "-root" || argument == "--root";
}

bool IsWindowIdFlag(const std::string& argument) {
    return argument == "-window-id" || argument == "--window-id";
}

} // namespace

bool IsHackCommandLine(const std::vector<std::string>& arguments) {
    return !arguments.empty() && (IsRootFlag(arguments[0]) || IsWindowIdFlag(arguments[0]));
}

bool ParseHackArguments(const std::vector<std::string>& arguments, const char* environmentWindow,
                        const std::function<WindowHandle()>& rootWindow, StartupState& state) {
    if (!IsHackCommandLine(arguments))
        return true;
    // A window named anywhere on the line wins over the root: xscreensaver's settings program previews a
    // programs line that ends in "--root" by adding "--window-id" to it.
    std::optional<WindowHandle> window;
    if (auto named = std::ranges::find_if(arguments, IsWindowIdFlag); named != arguments.end()) {
        window = std::next(named) != arguments.end() ? WindowIdFromText(*std::next(named)) : std::nullopt;
        if (!window)
            return false;
    } else if (environmentWindow && *environmentWindow) {
        window = WindowIdFromText(environmentWindow);
        if (!window)
            return false;
    } else {
        window = rootWindow ? rootWindow() : 0;
    }
    state.SaverMode = RunMode::Show;
    state.HackMode = true;
    state.HackWindow = *window;
    state.PreviousForeground = 0;
    return true;
}

namespace {

constexpr const char* PageBrowserFlag = "--page-browser";

} // namespace

std::vector<std::string> PageBrowserCommandLine(const PageBrowserArguments& browser) {
    std::vector<std::string> line { PageBrowserFlag, std::to_string(browser.window) };
    if (!browser.profileFolder.empty())
        line.push_back(browser.profileFolder);
    return line;
}

std::optional<PageBrowserArguments> ParsePageBrowserArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0] != PageBrowserFlag)
        return std::nullopt;
    PageBrowserArguments browser;
    if (arguments.size() > 1)
        browser.window = WindowIdFromText(arguments[1]).value_or(0);
    if (arguments.size() > 2)
        browser.profileFolder = arguments[2];
    return browser;
}

} // namespace websaver
