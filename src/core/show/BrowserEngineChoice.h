#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/BrowserEngine.h"
#include "platform/Registry.h"

namespace websaver {

// A WebView2 runtime as the Windows show would start it.
struct WebViewRuntime {
    // The runtime's version folder, which holds EBWebView\x64\EmbeddedBrowserWebView.dll.
    std::string folder;
    // The version the updater registered; empty for a runtime named by the environment.
    std::string version;
    // Where it was found: the environment variable or the registry key.
    std::string foundBy;
};

// What the search for the runtime looks at: the registry of the machine (both of its views) and of the
// user, the process's environment, and whether a file is there.
struct RuntimeSearch {
    const RegistryView& machine;
    const RegistryView& user;
    std::function<std::optional<std::string>(const char* name)> environment;
    std::function<bool(const std::string& path)> fileExists;
};

// A folder of a runtime of the user's choice, which comes before any registered one.
constexpr const char* WebViewRuntimeFolderVariable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The library in a runtime's folder that creates its environment.
std::string EmbeddedBrowserLibrary(std::string_view runtimeFolder);

// The runtime named by the environment, else the one that the Edge updater registered for the machine, else
// for the user; only one whose library is there counts.
std::optional<WebViewRuntime> FindWebViewRuntime(const RuntimeSearch& search);

// The search as the running system answers it.
std::optional<WebViewRuntime> FindInstalledWebViewRuntime();

enum class BrowserEngine { WebView2, WebBrowser };

struct EngineDecision {
    BrowserEngine engine { BrowserEngine::WebBrowser };
    std::optional<WebViewRuntime> runtime;
    // Why, in words for the saver's author.
    std::string reason;
};

// WebView2 when its runtime is there, unless the saver chooses the WebBrowser control; the control where
// no runtime is, whatever the saver chose.
EngineDecision ChooseBrowserEngine(EngineChoice choice, const std::optional<WebViewRuntime>& runtime);
std::string_view BrowserEngineName(BrowserEngine engine);

} // namespace websaver
