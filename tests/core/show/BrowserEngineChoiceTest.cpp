/*
 * Checks how an installed WebView2 runtime is located and which browser engine is then chosen. The
 * search sees the system through two registries, an environment lookup and a file check, all
 * replaced here by in-memory data, so the tests need no installation. A place counts once the
 * browser library is found in it; otherwise the search moves on to the next. The result, or its
 * absence, is what the engine choice works from, together with the saver's own wish.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/show/BrowserEngineChoice.h"
#include "platform/PathConventions.h"

using namespace websaver;

namespace {

// The tests keep the version (pv) and the location under this key. The key below differs only in
// its ClientState part and holds the runtime's folder directly.
const std::string Clients = "SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
const std::string ClientState = "SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// Text values by key and name.
class TextRegistry final : public RegistryView {
public:
    std::map<std::pair<std::string, std::string>, std::string> values;

    // A key exists here as soon as one value is stored under exactly this path, so a key without
    // values cannot be modelled, nor does a parent key exist through its children.
    bool KeyExists(std::string_view keyPath) const override {
        for (const auto& [place, text] : values) {
            if (place.first == keyPath)
                return true;
        }
        return false;
    }
    std::optional<RegistryValue> ReadValue(std::string_view keyPath, std::string_view valueName) const override {
        const auto found = values.find({ std::string(keyPath), std::string(valueName) });
        if (found == values.end())
            return std::nullopt;
        return RegistryValue { RegistryValue::Type::Text, found->second, 0 };
    }
};

// One simulated computer. Files is the set of paths the search will find, so a registration
// without a matching entry acts like a runtime that was removed.
struct Machine {
    TextRegistry machine;
    TextRegistry user;
    std::map<std::string, std::string> environment;
    std::set<std::string> files;

    std::optional<WebViewRuntime> Find() const {
        // The lambdas hold a pointer to this object, which is enough because the search finishes
        // before Find returns.
        return FindWebViewRuntime({ machine, user,
                                    [this](const char* name) -> std::optional<std::string> {
                                        const auto found = environment.find(name);
                                        return found == environment.end() ? std::nullopt : std::optional(found->second);
                                    },
                                    [this](const std::string& path) { return files.count(path) > 0; } });
    }
    // Registers the library's full path, built by the same helper the program offers, so a folder
    // that differs in a single part is not found.
    void RuntimeIn(const std::string& folder) { files.insert(EmbeddedBrowserLibrary(folder)); }
};

// Flattens the result to folder, version and source, so a case can state its expectation as one
// string. An empty version leaves two spaces in a row, as in the environment case below.
std::string Described(const std::optional<WebViewRuntime>& runtime) {
    return runtime ? runtime->folder + " " + runtime->version + " " + runtime->foundBy : "none";
}

} // namespace

// The environment's folder first, then the machine's registration, then the user's; a registration counts only
// where its runtime's library is, wherever the updater says it put it.
TEST(BrowserEngineChoice, TheRuntimeIsFoundWhereTheSystemKeepsItsRecord) {
    struct Case {
        const char* what;
        std::function<void(Machine&)> setUp;
        std::string expected;
    };
    const Case cases[] = {
        { "nothing registered", [](Machine&) {}, "none" },
        { "the environment's folder",
          [](Machine& m) {
              // A complete machine registration is present as well, so this case shows precedence
              // and not merely that the variable is read.
              m.environment["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "fixed";
              m.RuntimeIn("fixed");
              m.machine.values[{ Clients, "pv" }] = "120.0.1";
              m.machine.values[{ Clients, "location" }] = "app";
              m.RuntimeIn(JoinPath("app", "120.0.1"));
          },
          "fixed  WEBVIEW2_BROWSER_EXECUTABLE_FOLDER" },
        { "an environment's folder without the library is passed over",
          [](Machine& m) {
              // Nothing is placed in "empty", so the variable alone does not stop the search; the
              // machine's registration is used instead.
              m.environment["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "empty";
              m.machine.values[{ Clients, "pv" }] = "120.0.1";
              m.machine.values[{ Clients, "location" }] = "app";
              m.RuntimeIn(JoinPath("app", "120.0.1"));
          },
          JoinPath("app", "120.0.1") + " 120.0.1 HKEY_LOCAL_MACHINE\\" + Clients },
        { "the machine's, in the updater's own state",
          [](Machine& m) {
              // The folder from ClientState is used as it stands, without the version appended,
              // unlike location, where app and 120.0.1 are joined. The source reported is still
              // the Clients key, which supplied the version.
              m.machine.values[{ Clients, "pv" }] = "121.0.2";
              m.machine.values[{ ClientState, "EBWebView" }] = "state-folder";
              m.RuntimeIn("state-folder");
          },
          "state-folder 121.0.2 HKEY_LOCAL_MACHINE\\" + Clients },
        { "the machine's, where the updater puts it",
          [](Machine& m) {
              // With neither location nor EBWebView recorded, the folder is put together from the
              // program folder, fixed parts and the version.
              m.machine.values[{ Clients, "pv" }] = "120.0.1";
              m.environment["ProgramFiles(x86)"] = "programs";
              m.RuntimeIn(JoinPath(JoinPath(JoinPath(JoinPath("programs", "Microsoft"), "EdgeWebView"), "Application"),
                                   "120.0.1"));
          },
          JoinPath(JoinPath(JoinPath(JoinPath("programs", "Microsoft"), "EdgeWebView"), "Application"), "120.0.1") +
              " 120.0.1 HKEY_LOCAL_MACHINE\\" + Clients },
        { "a version of 0.0.0.0 is an uninstalled runtime; the user's comes next",
          [](Machine& m) {
              m.machine.values[{ Clients, "pv" }] = "0.0.0.0";
              m.machine.values[{ Clients, "location" }] = "app";
              m.RuntimeIn(JoinPath("app", "0.0.0.0"));
              m.user.values[{ Clients, "pv" }] = "119.0.5";
              m.environment["LOCALAPPDATA"] = "local";
              m.RuntimeIn(JoinPath(JoinPath(JoinPath(JoinPath("local", "Microsoft"), "EdgeWebView"), "Application"),
                                   "119.0.5"));
          },
          JoinPath(JoinPath(JoinPath(JoinPath("local", "Microsoft"), "EdgeWebView"), "Application"), "119.0.5") +
              " 119.0.5 HKEY_CURRENT_USER\\" + Clients },
        { "a registration whose library is gone",
          [](Machine& m) {
              // Version and location are both recorded, but no library was placed there, and the
              // user's registry is empty too, so nothing is found.
              m.machine.values[{ Clients, "pv" }] = "120.0.1";
              m.machine.values[{ Clients, "location" }] = "app";
          },
          "none" },
    };
    for (const Case& c : cases) {
        // A fresh machine for each case keeps the values and files of one from leaking into the
        // next.
        Machine machine;
        c.setUp(machine);
        EXPECT_EQ(Described(machine.Find()), c.expected) << c.what;
    }
}

// Asking for WebView2 is a preference, not a demand: without a runtime the choice falls back to
// the WebBrowser control, just as Auto does. Asking for the control holds even when a runtime is
// there.
TEST(BrowserEngineChoice, WebView2WhereItsRuntimeIsUnlessTheSaverChoosesTheControl) {
    const WebViewRuntime runtime { "app", "120.0.1", "HKEY_LOCAL_MACHINE\\key" };
    struct Case {
        EngineChoice choice;
        bool runtimeThere;
        BrowserEngine engine;
    };
    const Case cases[] = {
        { EngineChoice::Auto, true, BrowserEngine::WebView2 },
        { EngineChoice::Auto, false, BrowserEngine::WebBrowser },
        { EngineChoice::WebView2, true, BrowserEngine::WebView2 },
        { EngineChoice::WebView2, false, BrowserEngine::WebBrowser },
        { EngineChoice::WebBrowser, true, BrowserEngine::WebBrowser },
    };
    for (const Case& c : cases) {
        const EngineDecision decision =
            ChooseBrowserEngine(c.choice, c.runtimeThere ? std::optional(runtime) : std::nullopt);
        EXPECT_EQ(decision.engine, c.engine) << EngineChoiceName(c.choice) << " " << c.runtimeThere;
        // Each decision has to explain itself, fallbacks included; only the wording for a runtime
        // that was found is fixed, by the check below.
        EXPECT_FALSE(decision.reason.empty());
    }
    EXPECT_EQ(ChooseBrowserEngine(EngineChoice::Auto, runtime).reason,
              "the WebView2 runtime 120.0.1 in app (HKEY_LOCAL_MACHINE\\key)");
}
