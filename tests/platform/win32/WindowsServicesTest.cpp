// The win32 platform services against the real system (under Wine on the build machine).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <random>

#include "platform/DynamicLibrary.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"
#include "platform/ScreensaverSuspension.h"

using namespace websaver;

namespace {

// The test process and the child process it starts both take this name; with two different names
// the child would never find the lock held.
constexpr const char* MutexName = "orvindalescreensaverweb";

// Runs this test program again with one test that reports through its exit status what the instance lock
// gives a second process.
int OutcomeInAnotherProcess() {
    // The path is quoted because CreateProcessA gets no separate program name here and reads it
    // from the start of this text, where a space could otherwise end it. The filter names a
    // disabled test, so gtest also needs the switch that runs those.
    std::string command = "\"" + ProgramPath(nullptr) +
                          "\" --gtest_also_run_disabled_tests --gtest_filter=InstanceLock.DISABLED_ReportOutcome";
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    // CreateProcessA takes a writable buffer for the command line, hence data(). Where no process
    // starts, -1 is returned in place of an outcome.
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    ::WaitForSingleObject(process.hProcess, 30000);
    // If the child outlives the 30 second wait, GetExitCodeProcess gives STILL_ACTIVE (259)
    // instead of an exit status.
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// A key of its own under the machine's software key, in one view or both, removed at the end.
class MachineKey {
public:
    MachineKey() {
        std::random_device seed;
        m_path = "Software\\websaver-test-" + std::to_string(seed());
    }
    // Deletes the key in both views, whichever were written; the failure for a view without the
    // key is ignored.
    ~MachineKey() {
        for (REGSAM view : { KEY_WOW64_32KEY, KEY_WOW64_64KEY })
            ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, m_path.c_str(), view, 0);
    }
    // Writes the unnamed value in one registry view and, beside it, a DWORD and a binary value for
    // the type checks. The result tells of the unnamed value alone.
    bool SetDefault(REGSAM view, const std::string& text) const {
        HKEY key = nullptr;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &key,
                              nullptr) != ERROR_SUCCESS)
            return false;
        // A null name means the key's default value. The size counts the terminating zero, which
        // belongs to REG_SZ data.
        const bool ok = ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                         static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
        const DWORD number = 7;
        const BYTE binary[3] { 1, 2, 3 };
        ::RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
        ::RegSetValueExA(key, "Binary", 0, REG_BINARY, binary, sizeof binary);
        ::RegCloseKey(key);
        return ok;
    }
    // As the settings rules write key paths: with a leading backslash.
    std::string RulePath() const { return "\\" + m_path; }

private:
    // Kept without the leading backslash, as the Win32 calls take it.
    std::string m_path;
};

} // namespace

// Disabled so that an ordinary run passes it over, since std::exit would end the whole test
// program here. The added 10 moves the outcome away from gtest's own exit statuses 0 and 1.
TEST(InstanceLock, DISABLED_ReportOutcome) {
    InstanceLock lock(MutexName);
    std::exit(static_cast<int>(lock.Result()) + 10);
}

TEST(InstanceLock, TheNamedMutexHoldsAcrossProcessesUntilReleased) {
    const int acquired = static_cast<int>(InstanceLock::Outcome::Acquired) + 10;
    const int held = static_cast<int>(InstanceLock::Outcome::HeldByAnother) + 10;
    {
        // The lock lives until the end of this block, so the first child runs while it is held and
        // the second one after its destructor.
        InstanceLock lock(MutexName);
        ASSERT_EQ(lock.Result(), InstanceLock::Outcome::Acquired);
        EXPECT_EQ(OutcomeInAnotherProcess(), held);
    }
    EXPECT_EQ(OutcomeInAnotherProcess(), acquired);
}

TEST(Registry, TheMakersKeyIsReadFromThe32BitViewFirstThenThe64BitView) {
    const auto machine = OpenSystemRegistry(RegistryHive::LocalMachine);
    // This key has no 32-bit side, so the right answer shows that the 64-bit view is tried as
    // well.
    MachineKey onlyWide;
    ASSERT_TRUE(onlyWide.SetDefault(KEY_WOW64_64KEY, "C:\\Wide"));
    EXPECT_TRUE(machine->KeyExists(onlyWide.RulePath()));
    EXPECT_EQ(machine->ReadValue(onlyWide.RulePath(), "")->text, "C:\\Wide");

    MachineKey both;
    ASSERT_TRUE(both.SetDefault(KEY_WOW64_64KEY, "C:\\Wide"));
    ASSERT_TRUE(both.SetDefault(KEY_WOW64_32KEY, "C:\\Narrow"));
    const auto value = machine->ReadValue(both.RulePath(), "");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, RegistryValue::Type::Text);
    EXPECT_EQ(value->text, "C:\\Narrow");

    const auto number = machine->ReadValue(both.RulePath(), "Number");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->type, RegistryValue::Type::Dword);
    EXPECT_EQ(number->dword, 7u);
    // Three bytes of binary data come back as an empty text. That differs from a missing value,
    // for which ReadValue gives nothing.
    const auto binary = machine->ReadValue(both.RulePath(), "Binary");
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->type, RegistryValue::Type::Text);
    EXPECT_EQ(binary->text, "");
    EXPECT_FALSE(machine->ReadValue(both.RulePath(), "Missing"));
    EXPECT_FALSE(machine->KeyExists("\\Software\\websaver-test-missing"));
}

TEST(ScreensaverSuspension, TheSystemRegardsAScreensaverAsRunningWhileItIsOn) {
    const auto running = [] {
        BOOL state = FALSE;
        EXPECT_TRUE(::SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &state, 0));
        return state != FALSE;
    };
    // If something else had already set the flag, the checks below would prove nothing, so the
    // test stops here.
    ASSERT_FALSE(running());
    {
        ScreensaverSuspension suspension;
        suspension.SetRunning(true);
        EXPECT_TRUE(running());
        suspension.SetRunning(false);
        EXPECT_FALSE(running());
        suspension.SetRunning(true);
    }
    // A show that ends without saying so still ends the running state.
    EXPECT_FALSE(running());
}

TEST(DynamicLibrary, LoadsBySystemSearchAndReportsWhatIsMissing) {
    LibraryLoad kernel = SystemLibraryLoader().Load("kernel32.dll");
    ASSERT_TRUE(kernel.library) << kernel.error;
    EXPECT_NE(kernel.library->Symbol("GetTickCount"), nullptr);
    EXPECT_EQ(kernel.library->Symbol("NoSuchFunction"), nullptr);
    // LibraryFileName turns "mpegdll" into "mpegdll.dll", the name that the error text has to
    // carry.
    LibraryLoad missing = SystemLibraryLoader().Load("C:\\nowhere\\" + LibraryFileName("mpegdll"));
    EXPECT_FALSE(missing.library);
    EXPECT_NE(missing.error.find("mpegdll.dll"), std::string::npos);
}
