/*
 * Runs the password change of a system library that is loaded only for the call. No value means
 * the library or its function is absent; otherwise the function's own result code is returned.
 */
#include "platform/PasswordChange.h"

#include <windows.h>

#include "platform/win32/NativeWindow.h"
#include "platform/win32/SystemFolder.h"

namespace websaver {

std::optional<int32_t> RunSystemPasswordChange(const char* provider, WindowHandle parent) {
    // The full path keeps the library search from finding a namesake elsewhere.
    HMODULE library = ::LoadLibraryA(SystemFolderPath("MPR.DLL").c_str());
    if (!library)
        return std::nullopt;
    using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
    auto change = reinterpret_cast<Change>(reinterpret_cast<void*>(::GetProcAddress(library, "PwdChangePasswordA")));
    std::optional<int32_t> result;
    if (change)
        result = static_cast<int32_t>(change(provider, static_cast<HWND>(NativeWindow(parent)), 0, 0));
    ::FreeLibrary(library);
    return result;
}

} // namespace websaver
