/*
 * Finds a WebView2 runtime and decides between it and the WebBrowser control. The search tries the
 * environment's folder, then the machine's registry, then the user's, and accepts a folder when
 * the browser library is in it. It reaches the system through the functions and views in
 * RuntimeSearch, which FindInstalledWebViewRuntime fills from the running system.
 * ChooseBrowserEngine looks at nothing itself: it weighs the saver's choice against the runtime it
 * is given and puts the reason into words.
 */
#include "core/show/BrowserEngineChoice.h"

#include <cstdlib>
#include <memory>

#include "platform/FileQueries.h"
#include "platform/PathConventions.h"

namespace websaver {

namespace {

// The Edge updater's keys of the WebView2 runtime (its stable channel).
constexpr std::string_view ClientsKey =
    "SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr std::string_view ClientStateKey =
    "SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// A missing value and one that is not text both come back empty, so callers have one case to test.
std::string TextValue(const RegistryView& registry, std::string_view key, std::string_view name) {
    const std::optional<RegistryValue> value = registry.ReadValue(key, name);
    return value && value->type == RegistryValue::Type::Text ? value->text : std::string();
}

std::string ApplicationFolder(std::string_view base, std::string_view version) {
    return JoinPath(JoinPath(JoinPath(JoinPath(base, "Microsoft"), "EdgeWebView"), "Application"), version);
}

// A registered runtime's folder: where the updater says it put it, else where the updater puts it (the
// program files of 32-bit programs for the machine, the user's local application data for the user).
std::optional<WebViewRuntime> RegisteredRuntime(const RuntimeSearch& search, const RegistryView& registry,
                                                std::string_view hive, const char* standardBaseVariable) {
    const std::string version = TextValue(registry, ClientsKey, "pv");
    if (version.empty() || version == "0.0.0.0")
        return std::nullopt;
    std::vector<std::string> folders;
    if (const std::string location = TextValue(registry, ClientsKey, "location"); !location.empty())
        folders.push_back(JoinPath(location, version));
    // This value is taken as the complete version folder, whereas the location above still needs
    // the version added.
    if (const std::string state = TextValue(registry, ClientStateKey, "EBWebView"); !state.empty())
        folders.push_back(state);
    if (const auto base = search.environment(standardBaseVariable); base && !base->empty())
        folders.push_back(ApplicationFolder(*base, version));
    // The order of the list is the order of preference. A folder without the library is passed
    // over, so an outdated location does not hide a runtime in the standard place.
    for (const std::string& folder : folders) {
        if (search.fileExists(EmbeddedBrowserLibrary(folder)))
            return WebViewRuntime { folder, version, std::string(hive) + "\\" + std::string(ClientsKey) };
    }
    return std::nullopt;
}

} // namespace

std::string EmbeddedBrowserLibrary(std::string_view runtimeFolder) {
    return JoinPath(JoinPath(JoinPath(runtimeFolder, "EBWebView"), "x64"), "EmbeddedBrowserWebView.dll");
}

std::optional<WebViewRuntime> FindWebViewRuntime(const RuntimeSearch& search) {
    if (const auto folder = search.environment(WebViewRuntimeFolderVariable); folder && !folder->empty()) {
        // A folder named by the environment but without the library does not end the search; the
        // registry is asked next. Its version stays empty because no updater entry was read.
        if (search.fileExists(EmbeddedBrowserLibrary(*folder)))
            return WebViewRuntime { *folder, {}, WebViewRuntimeFolderVariable };
    }
    if (auto machine = RegisteredRuntime(search, search.machine, "HKEY_LOCAL_MACHINE", "ProgramFiles(x86)"))
        return machine;
    return RegisteredRuntime(search, search.user, "HKEY_CURRENT_USER", "LOCALAPPDATA");
}

std::optional<WebViewRuntime> FindInstalledWebViewRuntime() {
    const std::unique_ptr<RegistryView> machine = OpenSystemRegistry(RegistryHive::LocalMachine);
    const std::unique_ptr<RegistryView> user = OpenSystemRegistry(RegistryHive::CurrentUser);
    // The search holds references to both registry views, so they are kept in locals that live
    // until it returns.
    return FindWebViewRuntime({ *machine, *user,
                                [](const char* name) -> std::optional<std::string> {
                                    // getenv gives null for an unset variable, from which no
                                    // std::string may be built.
                                    const char* value = std::getenv(name);
                                    return value ? std::optional<std::string>(value) : std::nullopt;
                                },
                                [](const std::string& path) { return FileExists(path); } });
}

std::string_view BrowserEngineName(BrowserEngine engine) {
    return engine == BrowserEngine::WebView2 ? "webview2" : "webbrowser";
}

EngineDecision ChooseBrowserEngine(EngineChoice choice, const std::optional<WebViewRuntime>& runtime) {
    // The saver's wish for the control comes before the runtime is looked at; a runtime that was
    // found is still handed back with the decision.
    if (choice == EngineChoice::WebBrowser)
        return { BrowserEngine::WebBrowser, runtime, "Engine=webbrowser chooses the WebBrowser control" };
    if (runtime) {
        // The blank belongs to the version, so a runtime without one leaves no double blank in the
        // sentence.
        const std::string version = runtime->version.empty() ? std::string() : " " + runtime->version;
        return { BrowserEngine::WebView2, runtime,
                 "the WebView2 runtime" + version + " in " + runtime->folder + " (" + runtime->foundBy + ")" };
    }
    if (choice == EngineChoice::WebView2)
        return { BrowserEngine::WebBrowser, std::nullopt,
                 "Engine=webview2, but no WebView2 runtime is installed: the WebBrowser control stands in" };
    return { BrowserEngine::WebBrowser, std::nullopt, "no WebView2 runtime is installed" };
}

} // namespace websaver
