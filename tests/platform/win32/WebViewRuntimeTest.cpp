// The WebView2 runtime found as the Windows show would find it, through the real registry and environment
// of the system: each place that can name it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "core/show/BrowserEngineChoice.h"
#include "support/TempFolder.h"

using namespace websaver;

namespace {

// Relative to a hive, so the same path serves the machine's and the user's registrations.
constexpr const char* ClientsKey = "SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// A registration of the runtime in one hive and registry view, removed at the end.
class Registration {
public:
    Registration(HKEY hive, REGSAM view, const std::string& version, const std::string& location)
        : m_hive(hive), m_view(view) {
        HKEY key = nullptr;
        // The view flag picks the 32-bit or 64-bit side of the registry, and 0 takes the default
        // one. Writing under HKEY_LOCAL_MACHINE normally needs administrator rights; without them
        // the call fails and Made() stays false.
        m_made = ::RegCreateKeyExA(hive, ClientsKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr) ==
                 ERROR_SUCCESS;
        // Both values below are written with size() + 1 bytes, because the length of REG_SZ data
        // includes the closing null.
        if (!m_made)
            return;
        ::RegSetValueExA(key, "pv", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                         static_cast<DWORD>(version.size() + 1));
        ::RegSetValueExA(key, "location", 0, REG_SZ, reinterpret_cast<const BYTE*>(location.c_str()),
                         static_cast<DWORD>(location.size() + 1));
        ::RegCloseKey(key);
    }
    ~Registration() {
        // The key is deleted in the view it was made in; in another view the call could miss it.
        if (m_made)
            ::RegDeleteKeyExA(m_hive, ClientsKey, m_view, 0);
    }
    // A copy would delete the key a second time, or while the first object still needs it.
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    bool Made() const { return m_made; }

private:
    HKEY m_hive;
    REGSAM m_view;
    bool m_made { false };
};

// A runtime's folder with its library (any file stands for it: the search only looks for it).
std::string RuntimeFolder(const support::TempFolder& root, const std::string& name) {
    const std::string folder = root / name;
    std::filesystem::create_directories(folder + "\\EBWebView\\x64");
    support::WriteBytes(EmbeddedBrowserLibrary(folder), "MZ");
    return folder;
}

} // namespace

// Each registration lives in a block of its own and is gone before the next is made, so a runtime
// found can only come from the place under test.
TEST(WebViewRuntime, FoundThroughEachPlaceThatCanNameIt) {
    support::TempFolder root;
    ASSERT_FALSE(FindInstalledWebViewRuntime()) << "the test's system has a runtime of its own";

    // The registered location is the folder above this one: the search has to join root\machine
    // and the version 120.0.1 to arrive here.
    const std::string machineFolder = RuntimeFolder(root, "machine\\120.0.1");
    {
        Registration machine(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, "120.0.1", root / "machine");
        ASSERT_TRUE(machine.Made());
        const auto found = FindInstalledWebViewRuntime();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->folder, machineFolder);
        EXPECT_EQ(found->version, "120.0.1");
        // rfind with position 0 matches only at the start, so this tests the prefix.
        EXPECT_EQ(found->foundBy.rfind("HKEY_LOCAL_MACHINE\\", 0), 0u);
    }
    {
        Registration machine64(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "120.0.1", root / "machine");
        ASSERT_TRUE(machine64.Made());
        const auto found = FindInstalledWebViewRuntime();
        ASSERT_TRUE(found) << "the machine's other registry view";
        EXPECT_EQ(found->folder, machineFolder);
    }
    // Another version and folder than the machine's, so that the two cannot be mistaken for each
    // other.
    const std::string userFolder = RuntimeFolder(root, "user\\119.0.5");
    {
        Registration user(HKEY_CURRENT_USER, 0, "119.0.5", root / "user");
        ASSERT_TRUE(user.Made());
        const auto found = FindInstalledWebViewRuntime();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->folder, userFolder);
        EXPECT_EQ(found->foundBy.rfind("HKEY_CURRENT_USER\\", 0), 0u);

        // The environment's folder comes before any registration.
        const std::string fixed = RuntimeFolder(root, "fixed");
        // The user's registration is still in place here, so the result shows which of the two
        // wins.
        ASSERT_EQ(_putenv_s(WebViewRuntimeFolderVariable, fixed.c_str()), 0);
        const auto named = FindInstalledWebViewRuntime();
        // An empty value removes the variable. This comes before the assertion, which would leave
        // the test at once on failure and keep the variable set for the checks of later tests.
        _putenv_s(WebViewRuntimeFolderVariable, "");
        ASSERT_TRUE(named);
        // The folder is taken as it was given, with no version added.
        EXPECT_EQ(named->folder, fixed);
        EXPECT_EQ(named->foundBy, WebViewRuntimeFolderVariable);
    }
    EXPECT_FALSE(FindInstalledWebViewRuntime()) << "a registration removed leaves no runtime";
}
